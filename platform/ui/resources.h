#pragma once
// Resources by name. Dialogs and menus exist once per UI language under the
// name "<id>+<language>*10000" (for example "304+1*10000"); each is built in
// code, by the subsystem that owns it, when it is loaded. Accelerator
// tables, toolbars, strings and icons are named by number alone; some
// bitmaps by a name of their own.

#include "platform/win/wintypes.h"

#include <QIcon>
#include <QKeySequence>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QMenu;
class QPainter;
class QMenuBar;
class QWidget;

// "%d+%d*%d" of (id, language, 10000).
std::string ResourceName(int id, int language);

struct DialogTemplate {
    QString caption;
    // Makes the controls (with their ids) and their layout in the dialog.
    std::function<void(QWidget& dialog)> build;
};

void RegisterDialogTemplate(const std::string& name, DialogTemplate dialog);
const DialogTemplate* FindDialogTemplate(const std::string& name);

struct MenuItemTemplate {
    static MenuItemTemplate Item(UINT id, QString text) { return {id, std::move(text), {}, false}; }
    static MenuItemTemplate Popup(QString text, std::vector<MenuItemTemplate> items) {
        return {0, std::move(text), std::move(items), true};
    }
    static MenuItemTemplate Separator() { return {}; }

    UINT id = 0;
    // '&' marks the mnemonic; the text after a TAB is shown as the accelerator.
    QString text;
    std::vector<MenuItemTemplate> items;
    bool popup = false;
};
using MenuTemplate = std::vector<MenuItemTemplate>;

void RegisterMenuTemplate(const std::string& name, MenuTemplate menu);
// Replaces the bar's menus with the named ones; their items carry their
// command ids and update along the window's route as they open. False when
// there is no such menu.
bool LoadMenu(QMenuBar& bar, const std::string& name);
// Fills the popup menu with the named menu's items (its popups become
// submenus); false when there is no such menu.
bool LoadMenu(QMenu& menu, const std::string& name);

struct Accelerator {
    QKeySequence keys;
    UINT id;
};
void RegisterAcceleratorTable(int id, std::vector<Accelerator> table);
// Gives the window one shortcut per entry, carrying its command id.
bool LoadAccelerators(QWidget& window, int id);

void RegisterIconResource(int id, QIcon icon);
// An icon drawn at 16, 32 and 48 pixels: `draw` paints each size onto a
// transparent square, antialiased.
QIcon DrawnIcon(const std::function<void(QPainter& painter, int size)>& draw);
// A null icon when there is none.
QIcon LoadIconResource(int id);

void RegisterBitmapResource(int id, QPixmap bitmap);
// A null bitmap when there is none.
QPixmap LoadBitmapResource(int id);

// Bitmaps named by text; names compare without regard to ASCII letter case.
void RegisterNamedBitmap(const std::string& name, QPixmap bitmap);
// A named bitmap drawn when first loaded, so that a program with many
// pictures draws only those it shows.
void RegisterNamedBitmap(const std::string& name, std::function<QPixmap()> draw);
// A null bitmap when there is none.
QPixmap LoadNamedBitmap(const std::string& name);

// String resources: 8-bit texts (ANSI code page) by id.
void RegisterStringResource(UINT id, std::string text);
// Empty when there is none.
std::string LoadStringResource(UINT id);
bool HasStringResource(UINT id);

// A toolbar resource: its buttons in order (command id 0: a separator) and
// the pictures of the buttons, each of the toolbar's button size.
struct ToolBarTemplate {
    QSize buttonSize;
    std::vector<UINT> buttons;
    // By command id; a button without a picture shows none.
    std::function<QPixmap(UINT id)> picture;
};
void RegisterToolBarResource(int id, ToolBarTemplate toolbar);
const ToolBarTemplate* FindToolBarResource(int id);
