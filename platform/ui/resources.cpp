#include "platform/ui/resources.h"

#include "platform/ui/commands.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <map>

namespace {

template <class Key, class Value> std::map<Key, Value>& table() {
    static std::map<Key, Value> resources;
    return resources;
}

template <class Key, class Value> const Value* find(const Key& key) {
    auto& resources = table<Key, Value>();
    auto it = resources.find(key);
    return it == resources.end() ? nullptr : &it->second;
}

void fillMenu(QMenu& menu, const std::vector<MenuItemTemplate>& items) {
    UpdateCommandUIOnShow(&menu);
    for (const MenuItemTemplate& item : items) {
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
    if (!menu)
        return false;
    // The old menus go with their items, so that no stale id is left.
    for (QAction* action : bar.actions()) {
        if (QMenu* old = action->menu<QMenu*>())
            delete old;
        else if (action->parent() == &bar)
            delete action;
    }
    bar.clear();
    for (const MenuItemTemplate& item : *menu) {
        if (item.popup)
            fillMenu(*bar.addMenu(item.text), item.items);
        else
            SetCommandId(bar.addAction(item.text), item.id);
    }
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
        auto* action = new QAction(&window);
        action->setShortcut(accelerator.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        SetCommandId(action, accelerator.id);
        window.addAction(action);
    }
    return true;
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
