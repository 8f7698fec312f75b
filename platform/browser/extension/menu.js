// A menu an add-in opens, shown in one of the extension's pages: texts are
// shown as text only; the choice (0 for none) goes to `choose`.
export class MenuBox {
  constructor(box, choose) {
    this.box = box;
    this.choose = choose;
    this.shown = null;
    document.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') this.close(0);
    });
  }

  show(id, items, image = () => null) {
    this.close(0);
    this.shown = id;
    this.box.replaceChildren();
    this.items(items, this.box, image);
    this.box.hidden = false;
  }

  close(choice) {
    if (this.shown === null) return;
    const id = this.shown;
    this.shown = null;
    this.box.hidden = true;
    this.box.replaceChildren();
    this.choose(id, choice);
  }

  items(items, box, image) {
    for (const item of items) {
      if (item.separator) {
        box.append(element('div', 'separator'));
        continue;
      }
      const row = element('div', 'menu-item');
      row.setAttribute('role', 'menuitem');
      row.dataset.id = item.id;
      row.append(element('span', 'check', item.checked ? '\u2713' : ''));
      const picture = item.image && image(item.image);
      if (picture) row.append(picture);
      row.append(element('span', 'text', item.text));
      box.append(row);
      if (item.items && item.items.length) {
        row.append(element('span', 'more', '\u25B8'));
        const submenu = element('div', 'submenu');
        submenu.hidden = !item.checked;
        this.items(item.items, submenu, image);
        box.append(submenu);
        row.addEventListener('click', () => { submenu.hidden = !submenu.hidden; });
      } else if (item.grayed) {
        row.classList.add('grayed');
      } else {
        row.addEventListener('click', () => this.close(item.id));
      }
    }
  }
}

export function element(tag, className, text) {
  const made = document.createElement(tag);
  if (className) made.className = className;
  if (text !== undefined) made.textContent = text;
  return made;
}
