/*
 * Makes the typing window's menus, icons and bitmaps in code and registers them under their
 * resource numbers. The menu texts sit in one table, read through KeyraMenuText, while editMenu
 * and trayMenu decide which items appear and in what order. A new item therefore needs both a
 * table entry and a place in its menu. RegisterKeyraResources has to run before the resources are
 * looked up.
 */
#include "typing/keyraresources.h"

#include "platform/ui/resources.h"
#include "typing/keyrareg.h"

#include <QPainter>

#include <map>
#include <mutex>

namespace {

// A null text marks an item that the language's menu does not have, as with 5016 outside Japanese.
struct Texts {
    const char* english;
    const char* japanese;
    const char* spanish;
};

// UTF-8; the menus show them as Qt texts, so no letter is lost.
const std::map<std::pair<int, UINT>, Texts>& menuTexts() {
    // The ampersand marks the access letter. What follows the tab is only displayed as the
    // shortcut; the key itself has to be bound elsewhere, as F1 is in MainWindow's accelerator
    // table.
    static const std::map<std::pair<int, UINT>, Texts> texts{
        {{kEditMenu, 57643}, {"&Undo\tCtrl+Z", "元に戻す(&U)\tCtrl+Z", "De&shacer\tCtrl+Z"}},
        {{kEditMenu, 57644}, {"Re&do\tCtrl+R", "繰り返す(&D)\tCtrl+R", "&Rehacer\tCtrl+R"}},
        {{kEditMenu, 57635}, {"Cu&t\tCtrl+X", "切り取り(&T)\tCtrl+X", "Cort&ar\tCtrl+X"}},
        {{kEditMenu, 57634}, {"&Copy\tCtrl+C", "コピー(&C)\tCtrl+C", "&Copiar\tCtrl+C"}},
        {{kEditMenu, 57637}, {"&Paste\tCtrl+V", "貼り付け(&P)\tCtrl+V", "&Pegar\tCtrl+V"}},
        {{kEditMenu, 57632}, {"C&lear", "削除(&L)", "&Eliminar"}},
        {{kEditMenu, 57642},
         {"Select &All\tCtrl+A", "すべて選択(&A)\tCtrl+A", "Seleccionar &todo\tCtrl+A"}},
        // The hot key item's text is set as the menu opens.
        {{kTrayMenu, 5013},
         {"Edit Hot &Key...", "ホットキー変更(&K)...", "Editar tecla de &acceso rápido..."}},
        {{kTrayMenu, 5014},
         {"Dravo Multilingual &Font Options...", "共通環境設定(&F)...",
          "Opciones &compartidas de Dravo Multilingual..."}},
        {{kTrayMenu, 5016}, {nullptr, "常駐する(&D)", nullptr}},
        {{kTrayMenu, 57670}, {"&Help\tF1", "ヘルプ(&H)\tF1", "&Ayuda\tF1"}},
        {{kTrayMenu, 5001},
         {"A&bout Dravo Multilingual Keyra", "バージョン情報(&A)",
          "Ac&erca de Dravo Multilingual Keyra"}},
        {{kTrayMenu, 57665},
         {"&Disable Varnel Keyra", "閉じる(&C)", "&Desactivar Dravo Multilingual Keyra"}},
    };
    return texts;
}

// An id missing from the table does not fail here: the item is made with an empty text.
MenuItemTemplate item(int menu, UINT id, int language) {
    return MenuItemTemplate::Item(id, KeyraMenuText(menu, id, language));
}

// The items hang under a single popup without a name, the usual shape of a context menu's
// template; the popup's contents are the menu the user sees.
MenuTemplate editMenu(int language) {
    const int menu = kEditMenu;
    return {MenuItemTemplate::Popup({}, {item(menu, 57643, language), item(menu, 57644, language),
                                         MenuItemTemplate::Separator(), item(menu, 57635, language),
                                         item(menu, 57634, language), item(menu, 57637, language),
                                         item(menu, 57632, language), MenuItemTemplate::Separator(),
                                         item(menu, 57642, language)})};
}

MenuTemplate trayMenu(int language) {
    const int menu = kTrayMenu;
    std::vector<MenuItemTemplate> items{item(menu, 5013, language), item(menu, 5014, language),
                                        MenuItemTemplate::Separator()};
    // Only Japanese has a text for 5016, so other languages would show a blank line here. The item
    // brings its own separator, which keeps two separators from meeting when it is left out.
    if (language == 1) {
        items.push_back(item(menu, 5016, language));
        items.push_back(MenuItemTemplate::Separator());
    }
    // Elements of an initializer list are const, so the loop copies each one and can then move the
    // copy.
    for (MenuItemTemplate last : {item(menu, 57670, language), item(menu, 5001, language),
                                  MenuItemTemplate::Separator(), item(menu, 57665, language)})
        items.push_back(std::move(last));
    return {MenuItemTemplate::Popup({}, std::move(items))};
}

// The icon bar's pictures are 20 by 18 on the bar's grey.
QPixmap barBitmap(const std::function<void(QPainter&)>& draw) {
    QPixmap picture(20, 18);
    picture.fill(QColor(192, 192, 192));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return picture;
}

// Both states have the same picture size, so the bar's layout, which is computed from the pin's
// bitmap, does not shift when the pin is toggled.
QPixmap pinBitmap(bool pinned) {
    return barBitmap([pinned](QPainter& painter) {
        painter.setPen(QPen(Qt::darkGray, 1.5));
        painter.setBrush(QColor(200, 40, 40));
        if (pinned) {
            // Stuck in: the head seen from above the needle.
            painter.drawEllipse(QRectF(6, 2, 8, 8));
            painter.drawLine(QPointF(10, 10), QPointF(10, 17));
        } else {
            // Lying on its side.
            painter.drawEllipse(QRectF(11, 5, 7, 8));
            painter.drawLine(QPointF(2, 9), QPointF(11, 9));
        }
    });
}

QPixmap menuBitmap() {
    return barBitmap([](QPainter& painter) {
        // The three lines lie at heights 5, 9 and 13.
        painter.setPen(QPen(Qt::black, 1.5));
        for (int row = 0; row < 3; ++row)
            painter.drawLine(QPointF(4, 5 + 4 * row), QPointF(16, 5 + 4 * row));
    });
}

} // namespace

QString KeyraMenuText(int menu, UINT id, int language) {
    const auto found = menuTexts().find({menu, id});
    if (found == menuTexts().end())
        return {};
    const Texts& texts = found->second;
    // Any language number other than 0 and 1 gets the Spanish text.
    const char* text = language == 0   ? texts.english
                       : language == 1 ? texts.japanese
                                       : texts.spanish;
    return text ? QString::fromUtf8(text) : QString();
}

void RegisterKeyraResources() {
    // Each MainWindow constructor calls this. call_once also makes a second thread wait until the
    // first has finished, and lets a later call try again if the work threw.
    static std::once_flag once;
    std::call_once(once, [] {
        // Two menus in three languages make six templates, each under the name ResourceName gives
        // for its menu and language.
        for (int language : {0, 1, 2}) {
            RegisterMenuTemplate(ResourceName(kEditMenu, language), editMenu(language));
            RegisterMenuTemplate(ResourceName(kTrayMenu, language), trayMenu(language));
        }
        // The drawing scales, so one icon serves both numbers. RegisterKeyraIcon stores the same
        // drawing under 128.
        const QIcon icon = KeyraProgramIcon();
        RegisterIconResource(kKeyraBigIcon, icon);
        RegisterIconResource(kKeyraSmallIcon, icon);
        RegisterBitmapResource(kPinReleasedBitmap, pinBitmap(false));
        RegisterBitmapResource(kPinnedBitmap, pinBitmap(true));
        RegisterBitmapResource(kMenuBitmap, menuBitmap());
    });
}
