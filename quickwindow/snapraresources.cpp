#include "quickwindow/snapraresources.h"

#include "platform/ui/resources.h"

#include <QIcon>
#include <QPainter>

#include <array>
#include <map>
#include <mutex>

namespace {

using Texts = std::array<const char*, 3>;

// The texts every menu shares.
const std::map<UINT, Texts>& commonTexts() {
    static const std::map<UINT, Texts> texts{
        {57643, {"&Undo\tCtrl+Z", "元に戻す(&U)\tCtrl+Z", "&Deshacer\tCtrl+Z"}},
        {57644, {"Re&do\tCtrl+R", "繰り返す(&R)\tCtrl+R", "Re&hacer\tCtrl+R"}},
        {57635, {"Cu&t\tCtrl+X", "切り取り(&T)\tCtrl+X", "Co&rtar\tCtrl+X"}},
        {57634, {"&Copy\tCtrl+C", "コピー(&C)\tCtrl+C", "&Copiar\tCtrl+C"}},
        {57637, {"&Paste\tCtrl+V", "貼り付け(&P)\tCtrl+V", "&Pegar\tCtrl+V"}},
        {57632, {"C&lear", "削除(&D)", "&Eliminar"}},
        {57642, {"Select &All\tCtrl+A", "すべて選択(&A)\tCtrl+A", "&Seleccionar Todo\tCtrl+A"}},
        {5013, {"Cla&er All\tCtrl+K", "すべて削除(&E)\tCtrl+K", "Cl&ear All\tCtrl+K"}},
        {57604, {"Save &As...", "名前を付けて保存(&A)...", "Save &As..."}},
        {57665, {"E&xit", "終了(&X)", "&Salir"}},
        {5003, {"&Translate\tCtrl+T", "翻訳(&T)\tCtrl+T", "&Traducir\tCtrl+T"}},
        {5001,
         {"&ZtSnapra Options...", "クイック翻訳の環境設定(&Q)...", "Opciones de &ZtSnapra..."}},
        {5002, {"&Translation Options...", nullptr, "Opciones de &Traducción..."}},
        {5012, {"&Shared Options...", "共通環境設定(&S)...", "Opciones &compartidas de Varnel..."}},
        {57670, {"&Help\tF1", "ヘルプ(&H)\tF1", "A&yuda\tF1"}},
        {57664, {"A&bout ZtSnapra...", "バージョン情報(&A)...", "&Acerca de ZtSnapra..."}},
        {80, {"Resi&dest", "常駐する(&D)", "Resi&dest"}},
        {5011, {"", "", ""}},
        {5200, {"", "", ""}},
    };
    return texts;
}

// Where one menu words an item its own way.
const std::map<std::pair<int, UINT>, Texts>& ownTexts() {
    static const std::map<std::pair<int, UINT>, Texts> texts{
        {{kContextMenu, 57643}, {nullptr, nullptr, "D&eshacer\tCtrl+Z"}},
        {{kMenuBarManual, 57632}, {"De&lete", nullptr, nullptr}},
        {{kMenuBarAutomatic, 57642}, {nullptr, nullptr, "Seleccionar &todo\tCtrl+A"}},
        {{kMenuBarManual, 57642}, {nullptr, nullptr, "Seleccionar &Todo\tCtrl+A"}},
        {{kMenuBarManual, 5013}, {"Cl&ear All\tCtrl+K", nullptr, nullptr}},
        {{kTrayMenu, 57665}, {"&Close", "閉じる(&C)", nullptr}},
        {{kTrayMenu, 5001}, {"ZtSnapra &Options...", nullptr, "&Opciones de ZtSnapra..."}},
        {{kTrayMenu, 57670}, {nullptr, nullptr, "&Ayuda\tF1"}},
        {{kMenuBarManual, 57664}, {nullptr, nullptr, "A&cerca de ZtSnapra..."}},
        {{kTrayMenu, 57664}, {nullptr, nullptr, "Acerca de &ZtSnapra..."}},
    };
    return texts;
}

MenuItemTemplate item(int menu, UINT id, int language) {
    return MenuItemTemplate::Item(id, SnapraMenuText(menu, id, language));
}

QString popupTitle(const Texts& texts, int language) {
    return QString::fromUtf8(texts[size_t(language)]);
}

std::vector<MenuItemTemplate> editItems(int menu, int language) {
    return {
        item(menu, 57643, language),   item(menu, 57644, language),   MenuItemTemplate::Separator(),
        item(menu, 57635, language),   item(menu, 57634, language),   item(menu, 57637, language),
        item(menu, 57632, language),   MenuItemTemplate::Separator(), item(menu, 57642, language),
        MenuItemTemplate::Separator(), item(menu, 5013, language)};
}

MenuTemplate menuBar(int menu, int language) {
    MenuTemplate bar;
    bar.push_back(MenuItemTemplate::Popup(
        popupTitle({"&File", "ファイル(&F)", "&Archivo"}, language),
        {item(menu, 57604, language), MenuItemTemplate::Separator(), item(menu, 57665, language)}));
    bar.push_back(MenuItemTemplate::Popup(popupTitle({"&Edit", "編集(&E)", "&Edición"}, language),
                                          editItems(menu, language)));
    if (menu == kMenuBarManual)
        bar.push_back(MenuItemTemplate::Popup(
            popupTitle({"&Translation", "翻訳(&T)", "&Traducción"}, language),
            {item(menu, 5003, language)}));
    std::vector<MenuItemTemplate> options{item(menu, 5001, language)};
    if (language != 1)
        options.push_back(item(menu, 5002, language));
    options.push_back(item(menu, 5012, language));
    bar.push_back(MenuItemTemplate::Popup(
        popupTitle({"&Options", "オプション(&O)", "&Opciones"}, language), options));
    bar.push_back(MenuItemTemplate::Popup(
        popupTitle({"&Help", "ヘルプ(&H)", "A&yuda"}, language),
        {item(menu, 57670, language), MenuItemTemplate::Separator(), item(menu, 57664, language)}));
    return bar;
}

MenuTemplate trayMenu(int language) {
    const int menu = kTrayMenu;
    return {MenuItemTemplate::Popup(
        {},
        {item(menu, 80, language), MenuItemTemplate::Separator(), item(menu, 57670, language),
         item(menu, 57664, language), MenuItemTemplate::Separator(), item(menu, 5011, language),
         MenuItemTemplate::Separator(), item(menu, 5001, language), item(menu, 5012, language),
         MenuItemTemplate::Separator(),
         MenuItemTemplate::Popup(
             popupTitle({"Translation Engine", "翻訳エンジン", "Máquina de traducción"}, language),
             {item(menu, 5200, language)}),
         MenuItemTemplate::Separator(), item(menu, 57665, language)})};
}

// The program's picture: a white page with a blue arrow.
QIcon programIcon() {
    return DrawnIcon([](QPainter& painter, int size) {
        painter.setBrush(Qt::white);
        painter.setPen(QColor(60, 60, 60));
        painter.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 8.0, size / 8.0);
        painter.setPen(QPen(QColor(30, 90, 200), size / 8.0));
        painter.drawLine(QPointF(size * 0.2, size * 0.5), QPointF(size * 0.8, size * 0.5));
        painter.drawLine(QPointF(size * 0.6, size * 0.3), QPointF(size * 0.8, size * 0.5));
        painter.drawLine(QPointF(size * 0.6, size * 0.7), QPointF(size * 0.8, size * 0.5));
    });
}

} // namespace

QString SnapraMenuText(int menu, UINT id, int language) {
    if (language < 0 || language > 2)
        language = 0;
    if (auto own = ownTexts().find({menu, id});
        own != ownTexts().end() && own->second[size_t(language)])
        return QString::fromUtf8(own->second[size_t(language)]);
    auto common = commonTexts().find(id);
    if (common == commonTexts().end() || !common->second[size_t(language)])
        return {};
    return QString::fromUtf8(common->second[size_t(language)]);
}

void RegisterSnapraResources() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int language : {0, 1, 2}) {
            RegisterMenuTemplate(ResourceName(kContextMenu, language),
                                 {MenuItemTemplate::Popup({}, editItems(kContextMenu, language))});
            RegisterMenuTemplate(ResourceName(kMenuBarAutomatic, language),
                                 menuBar(kMenuBarAutomatic, language));
            RegisterMenuTemplate(ResourceName(kMenuBarManual, language),
                                 menuBar(kMenuBarManual, language));
            RegisterMenuTemplate(ResourceName(kTrayMenu, language), trayMenu(language));
        }
        auto keys = [](const char* text) { return QKeySequence(QString::fromLatin1(text)); };
        RegisterAcceleratorTable(kAcceleratorTable, {{keys("Ctrl+Z"), 57643},
                                                     {keys("Ctrl+R"), 57644},
                                                     {keys("Ctrl+X"), 57635},
                                                     {keys("Ctrl+C"), 57634},
                                                     {keys("Ctrl+V"), 57637},
                                                     {keys("Ctrl+L"), 5004},
                                                     {keys("Alt+Backspace"), 57643},
                                                     {keys("Shift+Del"), 57635},
                                                     {keys("Ctrl+Ins"), 57634},
                                                     {keys("Shift+Ins"), 57637},
                                                     {keys("F6"), 57680},
                                                     {keys("Shift+F6"), 57681},
                                                     {keys("F1"), 57670},
                                                     {keys("Ctrl+A"), 57642},
                                                     {keys("Ctrl+T"), 5003},
                                                     {keys("Ctrl+K"), 5013}});
        const QIcon icon = programIcon();
        RegisterIconResource(kBigIcon, icon);
        RegisterIconResource(kSmallIcon, icon);
    });
}
