/*
 * Builds the editor's menus, keyboard shortcuts, icons and fixed strings in code and registers
 * them under their resource IDs. Small builders make single entries or whole popups for a given
 * language, and the three menu templates are put together from them, so that commands appearing in
 * several menus share one definition. RegisterEditorResources is the one entry point: it registers
 * each menu once per language, and the shortcut tables, toolbar, icons and strings once. Menus and
 * shortcuts meet only in the command IDs, so a key printed in a menu text and its row in the table
 * have to be changed together.
 */
#include "editor/ui/editorresources.h"

#include "editor/ui/cmytoolbar.h"
#include "editor/ui/editorcommandids.h"
#include "editor/ui/editornames.h"
#include "framework/uilanguage.h"
#include "platform/ui/mdiframewnd.h"
#include "platform/ui/qtext.h"
#include "platform/ui/resources.h"

#include <QPainter>

#include <array>

namespace {

using Item = MenuItemTemplate;

// One menu text per UI language.
struct Texts {
    // Both texts are UTF-8 literals, held by pointer and not owned.
    const char* english;
    const char* japanese;
    // Any value other than Japanese gives English, the same fallback as in ProgramDisplayName.
    QString in(int language) const {
        return QString::fromUtf8(language == kUILanguageJapanese ? japanese : english);
    }
};

// In a text, & marks the mnemonic letter and a tab sets off the shortcut shown beside it. With
// "&New\tCtrl+N" the letter is N, and Ctrl+N is only a label here: the key itself is bound in
// mainAccelerators.
Item item(int language, UINT id, Texts texts) {
    return Item::Item(id, texts.in(language));
}

Item popup(int language, Texts texts, std::vector<Item> items) {
    return Item::Popup(texts.in(language), std::move(items));
}

// The name arrives in the ANSI code page and not in UTF-8, so it needs this conversion; reading it
// with fromUtf8 would garble the Japanese name.
QString programName(int language) {
    return QStringFromAnsi(ProgramDisplayName(language));
}

// Only the English text contains the program's name. The Japanese one is a fixed phrase, so the
// two cannot share a Texts pair.
Item aboutItem(int language) {
    if (language == kUILanguageJapanese)
        return Item::Item(ID_APP_ABOUT, QString::fromUtf8("バージョン情報(&A)"));
    return Item::Item(ID_APP_ABOUT, QStringLiteral("&About ") + programName(kUILanguageEnglish));
}

// Built apart from popup() because the Japanese entries are joined from the program and product
// names at run time. The English entries are fixed literals, one with the product's name written
// out, so a change to ProductDisplayName does not reach them.
Item optionsMenu(int language) {
    if (language == kUILanguageJapanese) {
        return Item::Popup(
            QString::fromUtf8("オプション(&O)"),
            {Item::Item(ID_APP_OPTIONS,
                        programName(language) + QString::fromUtf8("の環境設定(&A)...")),
             Item::Item(ID_SHARED_OPTIONS, QStringFromAnsi(ProductDisplayName()) +
                                               QString::fromUtf8(" 共通環境設定(&S)..."))});
    }
    return Item::Popup(
        QStringLiteral("&Options"),
        {Item::Item(ID_APP_OPTIONS, QStringLiteral("&Application Options...")),
         Item::Item(ID_SHARED_OPTIONS, QStringLiteral("Varnel &Shared Options..."))});
}

Item helpMenu(int language) {
    return popup(language, {"&Help", "ヘルプ(&H)"},
                 {item(language, ID_HELP, {"&Help\tF1", "ヘルプ(&H)\tF1"}), aboutItem(language)});
}

Item viewMenu(int language) {
    return popup(language, {"&View", "表示(&V)"},
                 {item(language, ID_VIEW_TOOLBAR, {"&Tool Bar", "ツールバー(&T)"}),
                  item(language, ID_VIEW_STATUS_BAR, {"&Status Bar", "ステータスバー(&S)"})});
}

// This and the next four builders each make one File entry used in both mainMenu and documentMenu,
// which keeps the two File menus alike in wording and command.
Item newItem(int language) {
    return item(language, ID_FILE_NEW, {"&New\tCtrl+N", "新規作成(&N)\tCtrl+N"});
}
Item openItem(int language) {
    return item(language, ID_FILE_OPEN, {"&Open...\tCtrl+O", "開く(&O)...\tCtrl+O"});
}
Item printSetupItem(int language) {
    return item(language, ID_FILE_PRINT_SETUP, {"Print Se&tup...", "プリンタの設定(&T)..."});
}
Item recentFileItem(int language) {
    return item(language, ID_FILE_MRU_FILE1, {"Recent File", "最近使ったファイル"});
}
Item exitItem(int language) {
    return item(language, ID_APP_EXIT, {"E&xit", "終了(&X)"});
}

// The bar for when no document is open: File is cut down to the entries that need none, and the
// View, Options and Help popups are the same as in documentMenu.
MenuTemplate mainMenu(int language) {
    return {
        popup(language, {"&File", "ファイル(&F)"},
              {newItem(language), openItem(language), Item::Separator(), printSetupItem(language),
               Item::Separator(), recentFileItem(language), Item::Separator(), exitItem(language)}),
        viewMenu(language), optionsMenu(language), helpMenu(language)};
}

// The common start of the document's Edit menu and of the context menu. Each caller gets its own
// vector and appends to it. In both languages the mnemonics U, D, T, C, P and L are already used
// here, which matters when choosing letters for added entries.
std::vector<Item> editItems(int language) {
    return {item(language, ID_EDIT_UNDO, {"&Undo\tCtrl+Z", "元に戻す(&U)\tCtrl+Z"}),
            item(language, ID_EDIT_REDO, {"Re&do\tCtrl+R", "繰り返す(&D)\tCtrl+R"}),
            Item::Separator(),
            item(language, ID_EDIT_CUT, {"Cu&t\tCtrl+X", "切り取り(&T)\tCtrl+X"}),
            item(language, ID_EDIT_COPY, {"&Copy\tCtrl+C", "コピー(&C)\tCtrl+C"}),
            item(language, ID_EDIT_PASTE, {"&Paste\tCtrl+V", "貼り付け(&P)\tCtrl+V"}),
            item(language, ID_EDIT_CLEAR, {"C&lear\tDel", "削除(&L)\tDel"})};
}

// This and the next two builders serve both the Translation popup and the context menu.
Item sentenceEndItem(int language) {
    return item(language, ID_SET_SENTENCE_END, {"Set E&nd of Sentence", "文末指定(&N)"});
}
Item removeEndItem(int language) {
    return item(language, ID_REMOVE_SENTENCE_END, {"&Remove End of Sentence", "文末解除(&R)"});
}
Item backTransItem(int language) {
    return item(language, ID_SHOW_BACKTRANS, {"Show &BackTrans Window", "逆方向翻訳(&B)\tCtrl+B"});
}

// The full bar, with eight popups in the order they are listed. Edit is put together beforehand
// because it extends editItems; the others are written in place.
MenuTemplate documentMenu(int language) {
    std::vector<Item> edit = editItems(language);
    edit.push_back(
        item(language, ID_EDIT_SELECT_ALL, {"&Select All\tCtrl+A", "すべて選択(&S)\tCtrl+A"}));
    edit.push_back(Item::Separator());
    edit.push_back(item(language, ID_FIND, {"&Find...\tCtrl+F", "文字列の検索(&F)...\tCtrl+F"}));
    edit.push_back(item(language, ID_FIND_AGAIN, {"Find &Again\tF3", "次を検索(&A)\tF3"}));
    edit.push_back(item(language, ID_ENTER_FIND_STRING,
                        {"&Enter Find String\tCtrl+E", "検索文字列を入力(&E)\tCtrl+E"}));
    edit.push_back(
        item(language, ID_REPLACE, {"&Replace...\tCtrl+H", "文字列の置換(&R)...\tCtrl+H"}));
    // The order here is the order on the bar. `edit` is moved into its popup and must not be used
    // afterwards. Mnemonics are chosen per language, so the same letter can mean different
    // commands: in the Window popup H tiles horizontally in English, but belongs to
    // ID_WINDOW_TILE_VERT in Japanese. Compare entries by ID, not by letter.
    return {
        popup(language, {"&File", "ファイル(&F)"},
              {newItem(language), openItem(language), Item::Separator(),
               item(language, ID_FILE_CLOSE, {"&Close\tCtrl+W", "閉じる(&C)\tCtrl+W"}),
               item(language, ID_FILE_SAVE, {"&Save\tCtrl+S", "上書き保存(&S)\tCtrl+S"}),
               item(language, ID_FILE_SAVE_AS, {"Save &As...", "名前を付けて保存(&A)..."}),
               item(language, ID_FILE_REVERT, {"&Revert", "復帰(&R)"}), Item::Separator(),
               item(language, ID_FILE_EXPORT, {"&Export...", "テキストの書き出し(&E)..."}),
               Item::Separator(),
               item(language, ID_FILE_PRINT, {"&Print...\tCtrl+P", "印刷(&P)...\tCtrl+P"}),
               item(language, ID_FILE_PRINT_PREVIEW, {"Print Pre&view", "印刷プレビュー(&V)"}),
               printSetupItem(language), Item::Separator(), recentFileItem(language),
               Item::Separator(), exitItem(language)}),
        popup(language, {"&Edit", "編集(&E)"}, std::move(edit)),
        viewMenu(language),
        popup(language, {"&Translation", "翻訳(&T)"},
              {item(language, ID_RECHECK_SENTENCE_ENDS,
                    {"Re&check End of Sentence", "プログラムによる文末判定の実行(&C)"}),
               sentenceEndItem(language), removeEndItem(language), Item::Separator(),
               item(language, ID_TRANSLATE_ALL,
                    {"Translate &All Remaining\tCtrl+T", "すべて翻訳(&A)\tCtrl+T"}),
               item(language, ID_TRANSLATE_SELECTION,
                    {"Translate S&election\tCtrl+Y", "選択文翻訳(&E)\tCtrl+Y"}),
               item(language, ID_STOP_TRANSLATION, {"&Stop Translation", "翻訳中止(&S)"}),
               Item::Separator(), backTransItem(language)}),
        popup(
            language, {"&Bookmarks", "ブックマーク(&B)"},
            {item(language, ID_BOOKMARK_ADD, {"&Add\tCtrl+F2", "追加(&A)\tCtrl+F2"}),
             item(language, ID_BOOKMARK_REMOVE,
                  {"&Remove\tCtrl+Shift+F2", "削除(&R)\tCtrl+Shift+F2"}),
             item(language, ID_BOOKMARK_REMOVE_ALL, {"R&emove All", "すべて削除(&E)"}),
             Item::Separator(),
             item(language, ID_BOOKMARK_PREVIOUS,
                  {"&Previous\tShift+F2", "前のブックマーク(&P)\tShift+F2"}),
             item(language, ID_BOOKMARK_NEXT, {"&Next\tF2", "次のブックマーク(&N)\tF2"}),
             Item::Separator(),
             popup(language, {"Bookmarks", "ブックマーク(&B)"},
                   {item(language, ID_BOOKMARK_FIRST, {"1stbookmark", "一番上のブックマーク"})})}),
        optionsMenu(language),
        popup(language, {"&Window", "ウィンドウ(&W)"},
              {item(language, ID_WINDOW_CLOSE, {"C&lose", "閉じる(&L)"}),
               item(language, ID_WINDOW_CLOSE_ALL, {"Clo&se All", "すべて閉じる(&S)"}),
               Item::Separator(),
               item(language, ID_WINDOW_NEXT,
                    {"Ne&xt Window\tCtrl+F6", "次のウィンドウに切り替え(&X)\tCtrl+F6"}),
               item(language, ID_WINDOW_PREVIOUS,
                    {"P&revious Window\tCtrl+Shift+F6",
                     "前のウィンドウに切り替え(&R)\tCtrl+Shift+F6"}),
               Item::Separator(),
               item(language, ID_TOGGLE_PANE,
                    {"&Toggle Pane\tCtrl+Tab", "テキストボックスの切り替え(&T)\tCtrl+Tab"}),
               Item::Separator(), item(language, ID_WINDOW_CASCADE, {"&Cascade", "重ねて表示(&C)"}),
               item(language, ID_WINDOW_TILE_HORZ, {"Tile &Horizontally", "上下に並べて表示(&V)"}),
               item(language, ID_WINDOW_TILE_VERT, {"Tile &Vertically", "左右に並べて表示(&H)"}),
               item(language, ID_WINDOW_ARRANGE, {"Arrange &Icons", "アイコンの整列(&I)"}),
               Item::Separator(),
               item(language, ID_SENTENCE_PROPERTIES,
                    {"Sentence &Properties Window\tAlt+Enter",
                     "文設定ウィンドウを表示(&P)\tAlt+Enter"})}),
        helpMenu(language)};
}

// The text's context menu: the common editing entries, followed by groups for sentence ends,
// translation, back translation, bookmarks and alternative words, each set off by a separator.
MenuTemplate contextMenu(int language) {
    std::vector<Item> items = editItems(language);
    items.push_back(Item::Separator());
    items.push_back(sentenceEndItem(language));
    items.push_back(removeEndItem(language));
    items.push_back(Item::Separator());
    // Same command as in the Translation popup, but written out again because the mnemonic
    // differs: C here, E there.
    items.push_back(item(language, ID_TRANSLATE_SELECTION,
                         {"Translate Sele&ction\tCtrl+Y", "選択文翻訳(&C)\tCtrl+Y"}));
    items.push_back(Item::Separator());
    items.push_back(backTransItem(language));
    items.push_back(Item::Separator());
    // These texts name the bookmark, unlike the plain "Add" and "Remove" of the Bookmarks popup,
    // since no heading above them says what is added or removed.
    items.push_back(item(language, ID_BOOKMARK_ADD, {"Add &BookMark", "ブックマーク追加(&B)"}));
    items.push_back(
        item(language, ID_BOOKMARK_REMOVE, {"&Remove BookMark", "ブックマーク削除(&R)"}));
    // The word at the caret: its alternatives, which the document lists as
    // the submenu opens, and the dialog with more of them.
    items.push_back(Item::Separator());
    // The submenu starts with a single entry under the first alternative's ID, so it has something
    // to show when a word has no alternatives.
    items.push_back(popup(language, {"Alternate &Words", "別訳語(&W)"},
                          {item(language, ID_ALTERNATE_WORD_FIRST,
                                {"No alternates available", "別訳語候補はありません"})}));
    items.push_back(item(language, ID_ALTERNATE_WORD_DIALOG,
                         {"Alternate Word &Dialog...", "別訳語ダイアログ(&D)..."}));
    // The entries are wrapped in one untitled popup, so the template's top level holds just that
    // popup and the menu to open is its first child.
    return {Item::Popup(QString(), std::move(items))};
}

// Builds the main shortcut table. A command may have several keys: Ctrl+C and Ctrl+Ins both copy,
// Ctrl+Z and Alt+Backspace both undo. Alt+Return and Alt+Enter are listed separately because Qt
// treats the main Return key and the keypad's Enter as different keys.
std::vector<Accelerator> mainAccelerators() {
    // The count has to follow the rows. Too small a number does not compile, while too large a one
    // leaves trailing rows with a null text and ID 0, which would become accelerators with an
    // empty key sequence.
    const std::array<std::pair<const char*, UINT>, 33> keys{{
        {"Ctrl+A", ID_EDIT_SELECT_ALL},
        {"Ctrl+B", ID_SHOW_BACKTRANS},
        {"Ctrl+C", ID_EDIT_COPY},
        {"Ctrl+Ins", ID_EDIT_COPY},
        {"Ctrl+E", ID_ENTER_FIND_STRING},
        {"Ctrl+F", ID_FIND},
        {"Ctrl+H", ID_REPLACE},
        {"Ctrl+N", ID_FILE_NEW},
        {"Ctrl+O", ID_FILE_OPEN},
        {"Ctrl+P", ID_FILE_PRINT},
        {"Ctrl+R", ID_EDIT_REDO},
        {"Ctrl+S", ID_FILE_SAVE},
        {"Ctrl+T", ID_TRANSLATE_ALL},
        {"Ctrl+V", ID_EDIT_PASTE},
        {"Shift+Ins", ID_EDIT_PASTE},
        {"Ctrl+W", ID_FILE_CLOSE},
        {"Ctrl+X", ID_EDIT_CUT},
        {"Shift+Del", ID_EDIT_CUT},
        {"Ctrl+Y", ID_TRANSLATE_SELECTION},
        {"Ctrl+Z", ID_EDIT_UNDO},
        {"Alt+Backspace", ID_EDIT_UNDO},
        {"F1", ID_HELP},
        {"F2", ID_BOOKMARK_NEXT},
        {"Shift+F2", ID_BOOKMARK_PREVIOUS},
        {"Ctrl+F2", ID_BOOKMARK_ADD},
        {"Ctrl+Shift+F2", ID_BOOKMARK_REMOVE},
        {"F3", ID_FIND_AGAIN},
        {"F6", ID_NEXT_PANE},
        {"Shift+F6", ID_PREV_PANE},
        {"Esc", ID_CANCEL_MODE},
        {"Alt+Return", ID_SENTENCE_PROPERTIES},
        {"Alt+Enter", ID_SENTENCE_PROPERTIES},
        {"Ctrl+Tab", ID_TOGGLE_PANE},
    }};
    std::vector<Accelerator> table;
    // Key names are plain ASCII, so Latin-1 is enough to convert them before QKeySequence parses
    // the text.
    for (const auto& [sequence, id] : keys)
        table.push_back({QKeySequence(QString::fromLatin1(sequence)), id});
    return table;
}

// Kept as a table of its own because Esc means something else in the preview: it closes the
// preview here, while the main table sends ID_CANCEL_MODE.
std::vector<Accelerator> previewAccelerators() {
    return {{QKeySequence(Qt::Key_PageDown), AFX_ID_PREVIEW_NEXT},
            {QKeySequence(Qt::Key_PageUp), AFX_ID_PREVIEW_PREV},
            {QKeySequence(Qt::Key_Escape), AFX_ID_PREVIEW_CLOSE}};
}

// The program's picture: two overlapping pages, source and translation.
QIcon editorIcon(QColor front) {
    // The colour is captured by value, so the drawing function does not depend on this call's
    // parameter still existing when it runs.
    return DrawnIcon([front](QPainter& painter, int size) {
        // All measures are shares of the icon's size, so the picture keeps its proportions. At
        // size 100 a page is 62 wide: the back one spans 6 to 68 and the front one 32 to 94 in
        // both directions, overlapping from 32 to 68, with a pen 6.25 wide.
        const qreal page = size * 0.62;
        painter.setPen(QPen(Qt::darkGray, size / 16.0));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(size * 0.06, size * 0.06, page, page));
        painter.setBrush(front);
        // Drawn second so that it covers the corner of the white page. Its offset is counted from
        // the far edge, leaving the same margin of 6 in 100 as the first page has on its side.
        painter.drawRect(QRectF(size - page - size * 0.06, size - page - size * 0.06, page, page));
    });
}

} // namespace

// Registers everything the editor looks up by resource ID, so it has to run before the first menu,
// icon or string here is asked for.
void RegisterEditorResources() {
    for (int language : {kUILanguageEnglish, kUILanguageJapanese}) {
        // The language is part of the registered name, so both versions of a menu exist side by
        // side and one does not replace the other.
        RegisterMenuTemplate(ResourceName(IDM_MAIN_NO_DOCUMENT, language), mainMenu(language));
        RegisterMenuTemplate(ResourceName(IDM_DOCUMENT, language), documentMenu(language));
        RegisterMenuTemplate(ResourceName(IDM_TEXT_CONTEXT, language), contextMenu(language));
    }
    // IDR_MAINFRAME is used for the shortcuts, the title string and the icon alike; each kind has
    // its own register function.
    RegisterAcceleratorTable(IDR_MAINFRAME, mainAccelerators());
    RegisterAcceleratorTable(IDR_PREVIEW_ACCELERATORS, previewAccelerators());
    RegisterToolBarResource(IDR_MAINTOOLBAR, CMyToolBar::ToolBarResource());
    // Unlike the menus, this string is stored once, in the UI language current at this moment, so
    // the language must be settled before this function is called.
    RegisterStringResource(IDR_MAINFRAME, ProgramDisplayName());
    RegisterIconResource(IDR_MAINFRAME, editorIcon(QColor(0x3a, 0x6e, 0xa5)));
    // The same drawing as the program's icon; only the front page's colour, green instead of blue,
    // tells a document from the program.
    RegisterIconResource(IDR_DOCUMENT, editorIcon(QColor(0x2e, 0x8b, 0x57)));
    // These pane strings are the same in both languages, so they stay outside the language loop.
    for (UINT pane : {ID_STATUS_ENGINE_CHOOSER, ID_STATUS_BACKGROUND, ID_STATUS_SELECTION})
        RegisterStringResource(pane, ".");
}
