// The extension's service worker: it starts the browser host and keeps it
// told of the browser's windows, tabs and pages; answers the host's
// requests from the tabs and, through the content script, from the pages;
// and carries toolbars and menus between the host and the toolbar menu.
import { checkMessage, checkRequest, protocol } from './protocolcheck.js';

const HOST_RETRY_FIRST = 1000;
const HOST_RETRY_LONGEST = 60000;

let host = null;
let greeted = false; // the host has had its greeting
let retryDelay = HOST_RETRY_FIRST;
let retryTimer = null;
const announced = new Set(); // windows the host has a frame for
const toolbars = new Map(); // window -> the buttons the host last sent
const toolbarPages = new Map(); // window -> the toolbar menus open on it
const openMenus = new Map(); // host request id -> the toolbar menu showing it
const probes = new Map(); // probe id -> its promise's resolve and reject
let nextProbe = 1;
const barPages = new Map(); // window + '/' + page number -> the bar page showing that band
const barCalls = new Map(); // id of a band call at the host -> its page and the page's id
let nextBarCall = 1;
const barPageAddress = chrome.runtime.getURL('bar.html');

function send(message) {
  const wrong = checkMessage('toHost', message);
  if (wrong) {
    console.error('not sent to the browser host:', wrong, message);
    return;
  }
  if (host) host.postMessage(message);
}

// One browser session's key: the same for every host started while the
// browser runs, so that windows keep their handles.
async function sessionKey() {
  const stored = await chrome.storage.session.get('session');
  if (stored.session) return stored.session;
  const session = crypto.randomUUID();
  await chrome.storage.session.set({ session });
  return session;
}

async function connect() {
  retryTimer = null;
  const session = await sessionKey();
  const port = chrome.runtime.connectNative(protocol.host);
  host = port;
  greeted = false;
  port.onMessage.addListener((message) => {
    retryDelay = HOST_RETRY_FIRST;
    onHostMessage(message);
  });
  port.onDisconnect.addListener(() => {
    if (host !== port) return;
    const why = chrome.runtime.lastError ? chrome.runtime.lastError.message : 'it ended';
    console.warn('the browser host is gone:', why);
    host = null;
    greeted = false;
    announced.clear();
    announcedAgain.clear();
    toolbars.clear();
    for (const probe of probes.values()) probe.reject(new Error('the browser host is gone'));
    showContextMenus([]);
    probes.clear();
    openMenus.clear();
    barCalls.clear();
    for (const bar of barPages.values()) bar.postMessage({ kind: 'closed' });
    for (const pages of toolbarPages.values())
      for (const page of pages) page.postMessage({ kind: 'toolbar', buttons: [] });
    retryTimer = setTimeout(connect, retryDelay);
    retryDelay = Math.min(retryDelay * 2, HOST_RETRY_LONGEST);
  });
  const windows = await chrome.windows.getAll({ populate: true, windowTypes: ['normal'] });
  const opened = [];
  for (const w of windows) {
    const tab = w.tabs.find((t) => t.active);
    if (!tab) continue;
    opened.push({ window: w.id, tab: tab.id });
    announced.add(w.id);
  }
  send({ type: 'hello', session, windows: opened });
  greeted = true;
}

// Tells the host of a window it has no frame of yet, once the window has
// an active tab; any event of the window's tabs may be the first to come.
async function announce(windowId) {
  if (!greeted || announced.has(windowId)) return;
  const w = await chrome.windows.get(windowId, { populate: true }).catch(() => null);
  const tab = w && w.type === 'normal' ? w.tabs.find((t) => t.active) : undefined;
  if (!greeted || !tab || announced.has(windowId)) return;
  announced.add(windowId);
  send({ type: 'windowOpened', window: windowId, tab: tab.id });
}

chrome.windows.onCreated.addListener((w) => announce(w.id), { windowTypes: ['normal'] });
chrome.tabs.onCreated.addListener((tab) => announce(tab.windowId));
chrome.tabs.onUpdated.addListener((tabId, change, tab) => announce(tab.windowId));

chrome.windows.onRemoved.addListener((windowId) => {
  if (!announced.delete(windowId)) return;
  toolbars.delete(windowId);
  send({ type: 'windowClosed', window: windowId });
});

chrome.tabs.onActivated.addListener(({ tabId, windowId }) => {
  if (announced.has(windowId)) send({ type: 'tabActivated', window: windowId, tab: tabId });
  else announce(windowId);
});

chrome.webNavigation.onCommitted.addListener(async (details) => {
  if (details.frameId !== 0) return;
  const tab = await chrome.tabs.get(details.tabId).catch(() => null);
  if (!tab) return;
  await announce(tab.windowId);
  if (announced.has(tab.windowId))
    send({ type: 'navigated', window: tab.windowId, tab: tab.id, url: details.url });
});

// A navigation of a tab's page begins: the page the add-ins knew is leaving.
chrome.webNavigation.onBeforeNavigate.addListener(async (details) => {
  if (details.frameId !== 0) return;
  const tab = await chrome.tabs.get(details.tabId).catch(() => null);
  if (tab && announced.has(tab.windowId))
    send({ type: 'navigating', window: tab.windowId, tab: tab.id, url: details.url });
});

chrome.webNavigation.onCompleted.addListener(async (details) => {
  const tab = await chrome.tabs.get(details.tabId).catch(() => null);
  if (tab && announced.has(tab.windowId))
    send({ type: 'documentComplete', window: tab.windowId, tab: tab.id, frame: details.frameId,
           url: details.url });
});

// Asks the content script of one frame; a page opened before the
// extension started gets the script first.
async function askFrame(tab, frame, op, args = {}) {
  const ask = () => chrome.tabs.sendMessage(tab, { quorinOp: op, args }, { frameId: frame });
  let answer;
  try {
    answer = await ask();
  } catch (e) {
    await chrome.scripting.executeScript({ target: { tabId: tab, frameIds: [frame] },
                                           files: ['content.js'] });
    answer = await ask();
  }
  if (!answer) throw new Error('the page did not answer');
  if (answer.error) throw new Error(answer.error);
  return answer.value;
}

const requests = {
  'tab.state': async ({ tab }) => {
    const t = await chrome.tabs.get(tab);
    return { url: t.url || t.pendingUrl || '', status: t.status || 'complete' };
  },
  'tab.navigate': async ({ tab, url }) => {
    await chrome.tabs.update(tab, { url });
    return null;
  },
  'frame.document': ({ tab, frame }) => askFrame(tab, frame, 'frame.document'),
  'frame.selection': ({ tab, frame }) => askFrame(tab, frame, 'frame.selection'),
  'frame.children': ({ tab, frame }) => askFrame(tab, frame, 'frame.children'),
  'frame.elements': ({ tab, frame, tag }) => askFrame(tab, frame, 'frame.elements', { tag }),
  'frame.outerHTML': ({ tab, frame, tag, index }) =>
    askFrame(tab, frame, 'frame.outerHTML', { tag, index }),
  'frame.alert': ({ tab, frame, text }) => askFrame(tab, frame, 'frame.alert', { text }),
  'menu.show': ({ window: windowId, items, page: barNumber, x, y }, id) => {
    // A bar's menu shows in that bar, at the point it names; others in the
    // window's toolbar menu, or else in a bar of the window.
    const bar = barNumber === undefined ? undefined : barPages.get(`${windowId}/${barNumber}`);
    const pages = toolbarPages.get(windowId);
    const page = bar || (pages && [...pages].pop()) || barPageOf(windowId);
    if (!page) return 0; // no toolbar menu or bar open to show it in
    openMenus.set(id, page);
    page.postMessage({ kind: 'menu', id, items, ...(bar && x !== undefined ? { x, y } : {}) });
    return undefined; // answered when the user chooses
  },
  // A band's page in the side panel. Chromium opens the panel only within
  // a user's gesture: the toolbar menu whose button the user just pressed
  // opens it (its click still counts); otherwise the user opens it from
  // the side panel's list.
  'bar.show': async ({ window: windowId, page }) => {
    // Already shown (the user opened it from the list): it stays as it is.
    if (barPages.has(`${windowId}/${page}`)) return null;
    await chrome.sidePanel.setOptions({ path: `bar.html?window=${windowId}&page=${page}`,
                                        enabled: true });
    const pressed = toolbarPages.get(windowId);
    if (pressed && pressed.size) {
      for (const toolbar of pressed) toolbar.postMessage({ kind: 'openSidePanel' });
    } else {
      chrome.sidePanel.open({ windowId }).catch(() => null); // may never settle without a gesture
    }
    return null;
  },
  'bar.run': ({ window: windowId, page, function: name, html, argument }) => {
    barPage(windowId, page).postMessage({ kind: 'run', function: name, html, argument });
    return null;
  },
  'bar.dom': (args, id) => {
    barPage(args.window, args.page).postMessage({ ...args, kind: 'dom', id });
    return undefined; // answered by the page
  },
};

function barPage(windowId, page) {
  const bar = barPages.get(`${windowId}/${page}`);
  if (!bar) throw new Error('the bar is not open');
  return bar;
}

function barPageOf(windowId) {
  for (const [key, bar] of barPages) if (key.startsWith(`${windowId}/`)) return bar;
  return undefined;
}

const requestsAsked = new Map(); // op -> how many the host made, for the tests

async function answerRequest({ id, op, args }) {
  requestsAsked.set(op, (requestsAsked.get(op) || 0) + 1);
  const reply = (fields) => send({ type: 'reply', id, ...fields });
  const wrong = checkRequest(op, args);
  if (wrong) return reply({ error: wrong });
  try {
    const value = await requests[op](args, id);
    if (value !== undefined) reply({ value });
  } catch (e) {
    reply({ error: String(e && e.message ? e.message : e) });
  }
}

function onHostMessage(message) {
  const wrong = checkMessage('toBrowser', message);
  if (wrong) {
    console.error('refused a message from the browser host:', wrong);
    return;
  }
  if (message.type === 'request') {
    answerRequest(message);
  } else if (message.type === 'toolbar') {
    toolbars.set(message.window, message.buttons);
    for (const page of toolbarPages.get(message.window) || [])
      page.postMessage({ kind: 'toolbar', buttons: message.buttons });
  } else if (message.type === 'contextMenus') {
    showContextMenus(message.items);
  } else if (message.type === 'barReply') {
    const call = barCalls.get(message.id);
    barCalls.delete(message.id);
    if (call) call.page.postMessage({ kind: 'reply', id: call.id, value: message.value,
                                      error: message.error });
  } else if (message.type === 'refused') {
    onRefused(message);
  } else if (message.type === 'probeReply') {
    const probe = probes.get(message.id);
    probes.delete(message.id);
    if (!probe) return;
    if (message.error !== undefined) probe.reject(new Error(message.error));
    else probe.resolve(message.value);
  }
}

// The host could not act on a message. A window it has no frame of is
// announced again (once while the host runs), and a toolbar menu waiting
// on it asks again.
const announcedAgain = new Set();
async function onRefused({ message, window: windowId, error }) {
  console.warn(`the browser host refused '${message}':`, error);
  if (!Number.isSafeInteger(windowId) || message === 'windowClosed' || announcedAgain.has(windowId) ||
      !announced.delete(windowId))
    return;
  announcedAgain.add(windowId);
  await announce(windowId);
  if (message === 'toolbarShown' && announced.has(windowId) && toolbarPages.get(windowId)?.size)
    send({ type: 'toolbarShown', window: windowId });
}

// The page context menu's entries the add-ins registered; each is given
// back to the host with the page (and frame) it was chosen on.
const contextItemPrefix = 'quorin-';
let contextItems = [];

// Chromium shows an extension's entries, when it has several, in a submenu
// named by the extension: there they go without that name in front.
function shownTitle(title, count) {
  const name = `${chrome.runtime.getManifest().name} `;
  return count > 1 && title.startsWith(name) ? title.slice(name.length) : title;
}

function showContextMenus(items) {
  contextItems = items.filter((item) => item && Number.isSafeInteger(item.id) &&
                                         typeof item.title === 'string')
    .map((item, _, all) => ({ id: item.id, title: shownTitle(item.title, all.length) }));
  chrome.contextMenus.removeAll(() => {
    for (const item of contextItems)
      chrome.contextMenus.create({ id: contextItemPrefix + item.id, title: item.title,
                                   contexts: ['page', 'frame', 'selection', 'link', 'image'] });
  });
}

chrome.contextMenus.onClicked.addListener((info, tab) => {
  const id = String(info.menuItemId);
  if (!id.startsWith(contextItemPrefix) || !tab || tab.id === undefined) return;
  send({ type: 'contextCommand', window: tab.windowId, tab: tab.id, frame: info.frameId || 0,
         item: Number(id.slice(contextItemPrefix.length)) });
});

function chooseFromMenu(id, choice) {
  if (!openMenus.delete(id)) return;
  send({ type: 'reply', id, value: Number.isSafeInteger(choice) && choice > 0 ? choice : 0 });
}

// The toolbar menu (toolbar.html) of a window: it shows that window's
// buttons and the menus the add-ins open, and passes the user's presses on.
chrome.runtime.onConnect.addListener((page) => {
  if (page.name !== 'toolbar') return;
  let windowId = null;
  page.onMessage.addListener((message) => {
    if (message.kind === 'open' && Number.isSafeInteger(message.window) && windowId === null) {
      windowId = message.window;
      if (!toolbarPages.has(windowId)) toolbarPages.set(windowId, new Set());
      toolbarPages.get(windowId).add(page);
      page.postMessage({ kind: 'toolbar', buttons: toolbars.get(windowId) || [] });
      send({ type: 'toolbarShown', window: windowId });
    } else if (windowId === null) {
      return;
    } else if (message.kind === 'command' || message.kind === 'dropDown') {
      send({ type: message.kind === 'command' ? 'toolbarCommand' : 'toolbarDropDown',
             window: windowId, toolbar: message.toolbar, command: message.command });
    } else if (message.kind === 'menuChoice' && openMenus.get(message.id) === page) {
      chooseFromMenu(message.id, message.choice);
    }
  });
  page.onDisconnect.addListener(() => {
    if (windowId !== null) toolbarPages.get(windowId)?.delete(page);
    for (const [id, showing] of openMenus) if (showing === page) chooseFromMenu(id, 0);
  });
});

// The page of a translation bar: it opens at its window's band, and what
// its script calls on the band goes to the host. Only the extension's own
// bar page is listened to.
chrome.runtime.onConnect.addListener((page) => {
  if (page.name !== 'bar' || !page.sender || !page.sender.url ||
      !page.sender.url.startsWith(barPageAddress)) return;
  let key = null;
  let opened = null;
  page.onMessage.addListener((message) => {
    if (message.kind === 'open' && key === null && Number.isSafeInteger(message.window) &&
        Number.isSafeInteger(message.page)) {
      key = `${message.window}/${message.page}`;
      opened = { window: message.window, page: message.page };
      // The page opened again in its place loads afresh.
      const previous = barPages.get(key);
      if (previous) {
        previous.disconnect();
        send({ type: 'barClosed', ...opened });
      }
      barPages.set(key, page);
      send({ type: 'barOpened', ...opened });
    } else if (key === null) {
      return;
    } else if (message.kind === 'call' && Number.isSafeInteger(message.id)) {
      const id = nextBarCall++;
      barCalls.set(id, { page, id: message.id });
      send({ type: 'barCall', id, ...opened, member: String(message.member),
             kind: String(message.callKind), args: Array.isArray(message.args) ? message.args : [] });
    } else if (message.kind === 'domReply' && Number.isSafeInteger(message.id)) {
      send(message.error !== undefined ? { type: 'reply', id: message.id, error: String(message.error) }
                                       : { type: 'reply', id: message.id, value: message.value ?? null });
    } else if (message.kind === 'menuChoice' && openMenus.get(message.id) === page) {
      chooseFromMenu(message.id, message.choice);
    }
  });
  page.onDisconnect.addListener(() => {
    if (key === null || barPages.get(key) !== page) return;
    barPages.delete(key);
    for (const [id, call] of barCalls) if (call.page === page) barCalls.delete(id);
    for (const [id, showing] of openMenus) if (showing === page) chooseFromMenu(id, 0);
    send({ type: 'barClosed', ...opened });
  });
});

// For the tests and the benchmark, reached through the DevTools protocol.
globalThis.quorinTest = {
  hostConnected: () => host !== null,
  toolbarOf: (windowId) => toolbars.get(windowId) || null,
  // Ends the host; the extension starts a new one at once.
  restartHost: () => {
    if (!host) return false;
    const port = host;
    host = null;
    greeted = false;
    announced.clear();
    announcedAgain.clear();
    toolbars.clear();
    port.disconnect();
    clearTimeout(retryTimer);
    retryDelay = HOST_RETRY_FIRST;
    connect();
    return true;
  },
  readSelection: async (tab) => askFrame(tab, 0, 'frame.selection'),
  // Why a message would be refused ('' when it fits).
  checkMessage,
  // How many requests of that operation the host has made.
  requestsAsked: (op) => requestsAsked.get(op) || 0,
  // The context menu's entries, and choosing one on a page as the user would.
  contextItems: () => contextItems,
  chooseContextItem: async (tabId, frameId, item) => {
    const tab = await chrome.tabs.get(tabId);
    send({ type: 'contextCommand', window: tab.windowId, tab: tabId, frame: frameId, item });
    return true;
  },
  readSelectionThroughHost: (windowId) => new Promise((resolve, reject) => {
    const id = nextProbe++;
    probes.set(id, { resolve, reject });
    send({ type: 'probe', id, window: windowId, op: 'selectionText' });
  }),
};

connect();
