// The page of a translation bar (202 the horizontal one, 210 the vertical
// one): the result area the band fills, a stop button and the view
// checkbox. window.external of the band's page is the band itself, reached
// through the browser host; the band runs the page's functions by name.
import { MenuBox } from './menu.js';

const query = new URLSearchParams(location.search);
const pageNumber = Number(query.get('page')) === 210 ? 210 : 202;
const result = document.getElementById('result');
const stopButton = document.getElementById('StopButton');
const checkbox = document.getElementById('checksidebyside');
const checkboxSpan = document.getElementById('SpanSideBySide');
const sourceOnly = document.getElementById('checksourceonly');
const hint = document.getElementById('hint');
const port = chrome.runtime.connect({ name: 'bar' });
const menu = new MenuBox(document.getElementById('menu'),
                         (id, choice) => port.postMessage({ kind: 'menuChoice', id, choice }));

// Calls on the band, answered through the host.
const calls = new Map();
let nextCall = 1;
function callBand(member, kind, args = []) {
  const id = nextCall++;
  return new Promise((resolve, reject) => {
    calls.set(id, { resolve, reject });
    port.postMessage({ kind: 'call', id, member, callKind: kind, args });
  });
}

// The page's elements the band holds, by number.
const nodes = new Map();
const numbers = new WeakMap();
let nextNode = 1;
function numberOf(node) {
  if (!node || node.nodeType !== Node.ELEMENT_NODE) return 0;
  if (!numbers.has(node)) {
    numbers.set(node, nextNode);
    nodes.set(nextNode++, node);
  }
  return numbers.get(node);
}

const external = {
  get DisplayHTML() { return callBand('DisplayHTML', 'get'); },
  get SideBySide() { return callBand('SideBySide', 'get'); },
  setSideBySide: (view) => callBand('SideBySide', 'put', [view]),
  VBStopTranslate: () => callBand('VBStopTranslate', 'call'),
  RrEzurelate: (element) => callBand('RrEzurelate', 'call', [{ node: numberOf(element) }]),
  OnClickContents: (event) => callBand('OnClickContents', 'call',
                                       [{ x: Math.round(event.clientX), y: Math.round(event.clientY) }]),
  ShowContextMenu: (event) => callBand('ShowContextMenu', 'call',
                                       [{ x: Math.round(event.clientX), y: Math.round(event.clientY) }]),
};

// The functions the band runs; nothing else is run.
const functions = {
  // The result HTML is built by the band with every text escaped. The host
  // reads it of the band when the band runs this, and sends it along.
  AddTranslatedHTML: async (html) => {
    result.innerHTML = result.innerHTML + (html ?? await external.DisplayHTML);
  },
  ClearTranslatedHTML: () => { result.innerHTML = ''; },
  EnableSideBySide: () => {
    checkbox.disabled = sourceOnly.disabled = false;
    checkboxSpan.style.display = 'inline';
  },
  DisableSideBySide: () => {
    checkbox.disabled = sourceOnly.disabled = true;
    checkboxSpan.style.display = 'none';
  },
  VisibleStop: () => { stopButton.disabled = false; stopButton.style.display = 'inline'; },
  InvisibleStop: () => { stopButton.disabled = true; stopButton.style.display = 'none'; },
  // The text size the user chose (in points) for the result's cells, over
  // the sizes the cells were written with.
  pointSet: (size) => {
    if (!Number.isSafeInteger(size) || size <= 0) return;
    document.body.style.setProperty('--result-size', `${size}pt`);
    document.body.classList.add('sized');
  },
  // The font of the source cells (rules 5 and 7) or of the target cells (6 and 8).
  sourceFontSet: (name) => setCellFont([5, 7], name),
  targetFontSet: (name) => setCellFont([6, 8], name),
  // Run by the host once the band is there too.
  onLoad: async () => showView(await external.SideBySide),
};

function setCellFont(rules, name) {
  const sheet = document.styleSheets[0];
  for (const rule of rules)
    sheet.cssRules[rule].style.setProperty('font-family', String(name), 'important');
}

// What the band asks of the page's elements.
const domOperations = {
  fromPoint: ({ x, y }) => numberOf(document.elementFromPoint(x, y)),
  tagName: ({ node }) => node.tagName.toUpperCase(),
  id: ({ node }) => node.id,
  parent: ({ node }) => numberOf(node.parentElement),
  innerText: ({ node }) => node.innerText,
  all: ({ node }) => Array.from(node.querySelectorAll('*'), numberOf),
  setInnerHTML: ({ node, text }) => { node.innerHTML = text; return null; },
  setColor: ({ node, text }) => { node.style.color = text; return null; },
  selection: () => String(window.getSelection()),
  // The band's menu commands: OLECMDF_SUPPORTED (1), and OLECMDF_ENABLED (2) when they can run.
  commandState: ({ text }) => {
    const selected = String(window.getSelection()) !== '';
    const editing = document.activeElement && document.activeElement.isContentEditable;
    const enabled = { copy: selected, cut: selected && editing, paste: editing, print: true }[text];
    return enabled === undefined ? 0 : (enabled ? 3 : 1);
  },
  command: ({ text }) => {
    if (text === 'print') window.print();
    else if (['copy', 'cut', 'paste'].includes(text)) document.execCommand(text);
    return null;
  },
  alert: ({ text }) => { showNotice(text); return null; },
};

// A message of the band, with a button to close it.
const notice = document.getElementById('notice');
function showNotice(text) {
  notice.querySelector('.text').textContent = text;
  notice.hidden = false;
}
notice.querySelector('button').addEventListener('click', () => { notice.hidden = true; });

function answerDom(message) {
  const node = message.node ? nodes.get(message.node) : document.documentElement;
  const operation = domOperations[message.op];
  try {
    if (!operation || !node) throw new Error('no such element or operation');
    port.postMessage({ kind: 'domReply', id: message.id, value: operation({ ...message, node }) });
  } catch (e) {
    port.postMessage({ kind: 'domReply', id: message.id, error: String(e.message || e) });
  }
}

// The band's statements run one after another, each to its end.
let running = Promise.resolve();
function run(name, argument) {
  const f = Object.hasOwn(functions, name) ? functions[name] : null;
  if (f) running = running.then(() => f(argument)).catch((e) => console.warn('the bar could not', name, e));
}

port.onMessage.addListener((message) => {
  if (message.kind === 'run') {
    run(message.function, typeof message.html === 'string' ? message.html : message.argument);
  } else if (message.kind === 'dom') {
    answerDom(message);
  } else if (message.kind === 'reply') {
    const call = calls.get(message.id);
    calls.delete(message.id);
    if (!call) return;
    if (message.error !== undefined) call.reject(new Error(message.error));
    else call.resolve(message.value);
  } else if (message.kind === 'menu') {
    menu.show(message.id, message.items, undefined,
              Number.isSafeInteger(message.x) ? { x: message.x, y: message.y } : null);
  } else if (message.kind === 'closed') {
    for (const call of calls.values()) call.reject(new Error('the bar is closed'));
    calls.clear();
    result.textContent = '翻訳バーはツールバーのボタンで開きます。';
  }
});

const ignore = () => {};

// While the result area is empty, the line under it says what to do.
const showHint = () => { hint.hidden = result.textContent.trim() !== ''; };
new MutationObserver(showHint).observe(result, { childList: true, subtree: true, characterData: true });
showHint();

document.body.addEventListener('click', (event) => {
  if (menu.box.contains(event.target)) return;
  menu.close(0);
  event.stopPropagation();
  external.OnClickContents(event).catch(ignore);
});
document.addEventListener('contextmenu', (event) => {
  event.preventDefault();
  external.ShowContextMenu(event).catch(ignore);
});
// Enter in an edited source cell translates it again; it never breaks the line.
result.addEventListener('keydown', (event) => {
  const source = event.target;
  if (source.tagName !== 'DIV' || event.key !== 'Enter') return;
  event.stopPropagation();
  event.preventDefault();
  if (source.innerText !== '') external.RrEzurelate(source).catch(ignore);
});
// Both languages (1 side by side in page 202, 2 interlinear in page 210),
// the translation only (0) or the source only (3).
function chosenView() {
  if (sourceOnly.checked) return 3;
  return checkbox.checked ? (pageNumber === 210 ? 2 : 1) : 0;
}
function showView(view) {
  checkbox.checked = view === 1 || view === 2;
  sourceOnly.checked = view === 3;
}
checkbox.addEventListener('click', () => {
  if (checkbox.checked) sourceOnly.checked = false;
  external.setSideBySide(chosenView()).catch(ignore);
});
sourceOnly.addEventListener('click', () => {
  if (sourceOnly.checked) checkbox.checked = false;
  external.setSideBySide(chosenView()).catch(ignore);
});
stopButton.addEventListener('click', () => external.VBStopTranslate().catch(ignore));

async function start() {
  if (pageNumber === 210) document.body.classList.add('vertical');
  const asked = Number(query.get('window'));
  const windowId = Number.isSafeInteger(asked) && asked > 0
    ? asked : (await chrome.windows.getCurrent()).id;
  port.postMessage({ kind: 'open', window: windowId, page: pageNumber });
}

start();
