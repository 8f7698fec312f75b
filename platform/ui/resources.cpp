/*
 * Holds a program's resources in static tables, which the Register functions fill and the Load and
 * Find functions read. Registering a key again replaces its entry, and asking for an unknown key
 * gives a null, empty or false result. Menus and accelerators are kept as plain templates and
 * become Qt actions with command ids only when loaded into a widget, so registration has to come
 * before loading.
 */
#include "platform/ui/resources.h"

#include "platform/ui/commands.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QWidget>

#include <map>
#include <strings.h>

namespace {

// Each combination of arguments has a map of its own, so an icon and a bitmap may both have the id
// 5. The order counts as well: leaving out CaseInsensitiveOrder for a named bitmap would reach a
// different map.
template <class Key, class Value, class Order = std::less<Key>>
std::map<Key, Value, Order>& table() {
    static std::map<Key, Value, Order> resources;
    return resources;
}

// Names that differ only in case, such as Logo and LOGO, are neither less than the other and so
// are one key.
struct CaseInsensitiveOrder {
    bool operator()(const std::string& a, const std::string& b) const {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }
};

// Searches the maps with the default order, so not those of the named bitmaps. A std::map does not
// move its elements, so the pointer stays good while other keys are registered.
template <class Key, class Value> const Value* find(const Key& key) {
    auto& resources = table<Key, Value>();
    auto it = resources.find(key);
    return it == resources.end() ? nullptr : &it->second;
}

void fillMenu(QMenu& menu, const std::vector<MenuItemTemplate>& items) {
    UpdateCommandUIOnShow(&menu);
    for (const MenuItemTemplate& item : items) {
        // popup is tested first, and the id of such an item is not used. An item with id 0 is a
        // separator only if it has no text too.
        if (item.popup)
            fillMenu(*menu.addMenu(item.text), item.items);
        else if (item.id == 0 && item.text.isEmpty())
            menu.addSeparator();
        else
            SetCommandId(menu.addAction(item.text), item.id);
    }
}

} // namespace

std::string ResourceName(int id, int language) {
    // The sum is spelled out, not worked out: 128 and 1041 give the text "128+1041*10000", and
    // lookups need exactly that text.
    return std::to_string(id) + "+" + std::to_string(language) + "*10000";
}

void RegisterDialogTemplate(const std::string& name, DialogTemplate dialog) {
    table<std::string, DialogTemplate>()[name] = std::move(dialog);
}

const DialogTemplate* FindDialogTemplate(const std::string& name) {
    return find<std::string, DialogTemplate>(name);
}

void RegisterMenuTemplate(const std::string& name, MenuTemplate menu) {
    table<std::string, MenuTemplate>()[name] = std::move(menu);
}

bool LoadMenu(QMenuBar& bar, const std::string& name) {
    const MenuTemplate* menu = find<std::string, MenuTemplate>(name);
    // Checked before anything is removed, so an unknown name leaves the bar as it was.
    if (!menu)
        return false;
    // The old menus go with their items, so that no stale id is left; once
    // back in the event loop, as the command that changed the menus may run
    // from one of them.
    for (QAction* action : bar.actions()) {
        // An action that opens a menu goes with that menu, and a plain one is deleted only if the
        // bar owns it; actions owned elsewhere are merely taken off by clear.
        if (QMenu* old = action->menu<QMenu*>())
            old->deleteLater();
        else if (action->parent() == &bar)
            delete action;
    }
    // The old menus live on until their deferred deletion, so they must leave the bar now or they
    // would stand beside the new ones.
    bar.clear();
    for (const MenuItemTemplate& item : *menu) {
        if (item.popup)
            fillMenu(*bar.addMenu(item.text), item.items);
        else
            SetCommandId(bar.addAction(item.text), item.id);
    }
    return true;
}

bool LoadMenu(QMenu& menu, const std::string& name) {
    const MenuTemplate* items = find<std::string, MenuTemplate>(name);
    if (!items)
        return false;
    // The items are appended; unlike the bar, the menu keeps what it already held.
    fillMenu(menu, *items);
    return true;
}

void RegisterAcceleratorTable(int id, std::vector<Accelerator> accelerators) {
    table<int, std::vector<Accelerator>>()[id] = std::move(accelerators);
}

bool LoadAccelerators(QWidget& window, int id) {
    const std::vector<Accelerator>* accelerators = find<int, std::vector<Accelerator>>(id);
    if (!accelerators)
        return false;
    for (const Accelerator& accelerator : *accelerators) {
        // The window owns the action. Load a table once per window: Qt treats two equal shortcuts
        // as ambiguous and triggers neither action.
        auto* action = new QAction(&window);
        action->setShortcut(accelerator.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        SetAcceleratorCommandId(action, accelerator.id);
        window.addAction(action);
    }
    return true;
}

QIcon DrawnIcon(const std::function<void(QPainter& painter, int size)>& draw) {
    QIcon icon;
    // Each size is drawn by itself, so that at these sizes the icon need not be scaled from
    // another.
    for (int size : {16, 32, 48}) {
        QPixmap picture(size, size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter, size);
        // The painter has to release the pixmap before the icon takes a copy.
        painter.end();
        icon.addPixmap(picture);
    }
    return icon;
}

void RegisterIconResource(int id, QIcon icon) {
    table<int, QIcon>()[id] = std::move(icon);
}

QIcon LoadIconResource(int id) {
    const QIcon* icon = find<int, QIcon>(id);
    return icon ? *icon : QIcon();
}

void RegisterBitmapResource(int id, QPixmap bitmap) {
    table<int, QPixmap>()[id] = std::move(bitmap);
}

QPixmap LoadBitmapResource(int id) {
    const QPixmap* bitmap = find<int, QPixmap>(id);
    return bitmap ? *bitmap : QPixmap();
}

void RegisterNamedBitmap(const std::string& name, QPixmap bitmap) {
    table<std::string, std::function<QPixmap()>, CaseInsensitiveOrder>().erase(name);
    table<std::string, QPixmap, CaseInsensitiveOrder>()[name] = std::move(bitmap);
}

void RegisterNamedBitmap(const std::string& name, std::function<QPixmap()> draw) {
    // Finished bitmaps are looked up first, so an old one left here would hide the new drawer.
    table<std::string, QPixmap, CaseInsensitiveOrder>().erase(name);
    table<std::string, std::function<QPixmap()>, CaseInsensitiveOrder>()[name] = std::move(draw);
}

QPixmap LoadNamedBitmap(const std::string& name) {
    auto& bitmaps = table<std::string, QPixmap, CaseInsensitiveOrder>();
    if (auto it = bitmaps.find(name); it != bitmaps.end())
        return it->second;
    auto& drawers = table<std::string, std::function<QPixmap()>, CaseInsensitiveOrder>();
    auto drawer = drawers.find(name);
    if (drawer == drawers.end())
        return QPixmap();
    // Drawn at the first request, then kept as a finished bitmap while the drawer is dropped. A
    // drawer may load other named bitmaps, as that leaves this iterator valid, but asking for its
    // own name would recurse without end.
    QPixmap bitmap = drawer->second();
    drawers.erase(drawer);
    return bitmaps[name] = bitmap;
}

void RegisterStringResource(UINT id, std::string text) {
    table<UINT, std::string>()[id] = std::move(text);
}

std::string LoadStringResource(UINT id) {
    const std::string* text = find<UINT, std::string>(id);
    return text ? *text : std::string();
}

// Tells a text registered as empty from an id never registered; LoadStringResource returns an
// empty string for both.
bool HasStringResource(UINT id) {
    return find<UINT, std::string>(id) != nullptr;
}

void RegisterToolBarResource(int id, ToolBarTemplate toolbar) {
    table<int, ToolBarTemplate>()[id] = std::move(toolbar);
}

// The pointer leads into the table, so registering the id again changes the template behind it.
const ToolBarTemplate* FindToolBarResource(int id) {
    return find<int, ToolBarTemplate>(id);
}
