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

  // `at`: the point of the page where the menu opens, kept inside the page.
  show(id, items, image = () => null, at = null) {
    this.close(0);
    this.shown = id;
    this.box.replaceChildren();
    this.items(items, this.box, image);
    this.box.hidden = false;
    if (at) {
      const width = this.box.offsetWidth;
      const height = this.box.offsetHeight;
      this.box.style.left = `${Math.max(0, Math.min(at.x, window.innerWidth - width))}px`;
      this.box.style.top = `${Math.max(0, at.y + height > window.innerHeight ? at.y - height : at.y)}px`;
    } else {
      this.box.style.left = this.box.style.top = '';
    }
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
        // The click that chooses goes no further: what lies under the menu
        // is not clicked with it.
        row.addEventListener('click', (event) => {
          event.stopPropagation();
          this.close(item.id);
        });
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
