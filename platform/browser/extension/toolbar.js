// The toolbar menu of one browser window: the buttons the add-ins' toolbars
// hold, and the menus they open. Texts are shown as text only.
import { MenuBox, element } from './menu.js';

const buttonsBox = document.getElementById('buttons');
const emptyNote = document.getElementById('empty');
const page = chrome.runtime.connect({ name: 'toolbar' });
const menu = new MenuBox(document.getElementById('menu'),
                         (id, choice) => page.postMessage({ kind: 'menuChoice', id, choice }));

function image(source) {
  const picture = element('img');
  if (typeof source === 'string' && source.startsWith('data:image/png;base64,')) picture.src = source;
  picture.alt = '';
  return picture;
}

function showButtons(buttons) {
  buttonsBox.replaceChildren();
  emptyNote.hidden = buttons.length > 0;
  for (const b of buttons) {
    const button = element('span', 'button');
    button.dataset.toolbar = b.toolbar;
    button.dataset.command = b.id;
    button.title = b.text;
    if (!b.enabled) button.classList.add('disabled');
    if (b.checked) button.classList.add('checked');
    const face = element('button', 'face');
    face.append(image(b.image));
    if (b.showText) face.append(element('span', 'label', b.text));
    face.disabled = !b.enabled;
    face.addEventListener('click', () => {
      menu.close(0);
      page.postMessage({ kind: b.wholeDropDown ? 'dropDown' : 'command', toolbar: b.toolbar,
                         command: b.id });
    });
    button.append(face);
    if (b.dropDown || b.wholeDropDown) {
      const arrow = element('button', 'arrow', '\u25BE');
      arrow.disabled = !b.enabled;
      arrow.addEventListener('click', () => {
        menu.close(0);
        page.postMessage({ kind: 'dropDown', toolbar: b.toolbar, command: b.id });
      });
      button.append(arrow);
    }
    buttonsBox.append(button);
  }
}

let windowId = null;
// How the last opening of the side panel went ('' while none was asked,
// 'opened', or the browser's reason), for the tests.
globalThis.sidePanelOpening = '';

// A button just pressed here shows a bar: the click's activation is still
// the user's, so the side panel may open.
function openSidePanel() {
  chrome.sidePanel.open({ windowId }).then(() => { globalThis.sidePanelOpening = 'opened'; }, (e) => {
    globalThis.sidePanelOpening = String(e.message || e);
    console.warn('the side panel did not open:', globalThis.sidePanelOpening);
  });
}

page.onMessage.addListener((message) => {
  if (message.kind === 'toolbar') showButtons(message.buttons);
  else if (message.kind === 'menu') menu.show(message.id, message.items, image);
  else if (message.kind === 'openSidePanel') openSidePanel();
});

async function start() {
  // The window comes in the address when the menu is opened as a page.
  const asked = Number(new URLSearchParams(location.search).get('window'));
  windowId = Number.isSafeInteger(asked) && asked > 0
    ? asked : (await chrome.windows.getCurrent()).id;
  page.postMessage({ kind: 'open', window: windowId });
}

start();
