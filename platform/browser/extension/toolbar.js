// The toolbar menu of one browser window: the buttons the add-ins' toolbars
// hold, and the menus they open. Texts are shown as text only.
const buttonsBox = document.getElementById('buttons');
const emptyNote = document.getElementById('empty');
const menuBox = document.getElementById('menu');
let shownMenu = null;

const page = chrome.runtime.connect({ name: 'toolbar' });

function element(tag, className, text) {
  const made = document.createElement(tag);
  if (className) made.className = className;
  if (text !== undefined) made.textContent = text;
  return made;
}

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
      closeMenu(0);
      page.postMessage({ kind: b.wholeDropDown ? 'dropDown' : 'command', toolbar: b.toolbar,
                         command: b.id });
    });
    button.append(face);
    if (b.dropDown || b.wholeDropDown) {
      const arrow = element('button', 'arrow', '\u25BE');
      arrow.disabled = !b.enabled;
      arrow.addEventListener('click', () => {
        closeMenu(0);
        page.postMessage({ kind: 'dropDown', toolbar: b.toolbar, command: b.id });
      });
      button.append(arrow);
    }
    buttonsBox.append(button);
  }
}

function menuItems(items, box) {
  for (const item of items) {
    if (item.separator) {
      box.append(element('div', 'separator'));
      continue;
    }
    const row = element('div', 'menu-item');
    row.setAttribute('role', 'menuitem');
    row.dataset.id = item.id;
    row.append(element('span', 'check', item.checked ? '\u2713' : ''));
    if (item.image) row.append(image(item.image));
    row.append(element('span', 'text', item.text));
    box.append(row);
    if (item.items && item.items.length) {
      row.append(element('span', 'more', '\u25B8'));
      const submenu = element('div', 'submenu');
      submenu.hidden = !item.checked;
      menuItems(item.items, submenu);
      box.append(submenu);
      row.addEventListener('click', () => { submenu.hidden = !submenu.hidden; });
    } else if (item.grayed) {
      row.classList.add('grayed');
    } else {
      row.addEventListener('click', () => closeMenu(item.id));
    }
  }
}

function showMenu(id, items) {
  closeMenu(0);
  shownMenu = id;
  menuBox.replaceChildren();
  menuItems(items, menuBox);
  menuBox.hidden = false;
}

function closeMenu(choice) {
  if (shownMenu === null) return;
  page.postMessage({ kind: 'menuChoice', id: shownMenu, choice });
  shownMenu = null;
  menuBox.hidden = true;
  menuBox.replaceChildren();
}

document.addEventListener('keydown', (event) => {
  if (event.key === 'Escape') closeMenu(0);
});

page.onMessage.addListener((message) => {
  if (message.kind === 'toolbar') showButtons(message.buttons);
  else if (message.kind === 'menu') showMenu(message.id, message.items);
});

async function start() {
  // The window comes in the address when the menu is opened as a page.
  const asked = Number(new URLSearchParams(location.search).get('window'));
  const windowId = Number.isSafeInteger(asked) && asked > 0
    ? asked : (await chrome.windows.getCurrent()).id;
  page.postMessage({ kind: 'open', window: windowId });
}

start();
