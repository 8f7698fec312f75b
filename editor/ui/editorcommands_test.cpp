// Every command of the editor: its menu entry, its keys, its status-bar
// prompt and its tooltip, in English and in Japanese.

#include "editor/ui/editorcommandids.h"
#include "editor/ui/editorcommandprompts.h"
#include "editor/ui/editornames.h"
#include "editor/ui/editorresources.h"
#include "framework/apptesting.h"
#include "framework/commandprompttext.h"
#include "framework/localizedtext.h"
#include "framework/uilanguage.h"
#include "platform/ui/commands.h"
#include "platform/ui/qtext.h"
#include "platform/ui/resources.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <map>
#include <set>
#include <vector>

namespace {

// What the tests expect of one command id in both languages. Some rows stand for more than
// themselves: 33150 and 35150 lie inside the alternates and bookmark ranges, and 33199 and 35199
// just past them, so a shifted end of a range shows up as a wrong prompt. The texts are UTF-8
// literals and are converted before they are compared.
struct CommandRow {
    // Written as a number in the rows, not by its constant, so a changed value in
    // editorcommandids.h makes the tests fail instead of moving along with it.
    UINT id;
    // The item of the document windows' menu; null: no menu carries it.
    const char* menuEnglish;
    // The test decides by menuEnglish alone whether an item is expected, so the two menu texts
    // have to be null together or set together.
    const char* menuJapanese;
    // Prompt line, line feed, tooltip line.
    const char* textEnglish;
    // Either line may be missing: the text of 813 starts with the line feed and has an empty
    // prompt line, while the Japanese text of 57665 has no line feed and so no tooltip.
    const char* textJapanese;
    // One entry for each accelerator, so 57643 lists both Ctrl+Z and Alt+Backspace. A key named in
    // the menu text is not implied: 24116 shows Ctrl+F6 in its item but lists no key, and the
    // accelerator test then fails if the table holds one.
    std::vector<const char*> keys = {};
};

// clang-format off
const std::vector<CommandRow> kCommands = {
    {57600, "&New\tCtrl+N", "新規作成(&N)\tCtrl+N", "Create a new document\nNew", "新規ファイルを作成します\n新規作成", {"Ctrl+N"}},
    {57601, "&Open...\tCtrl+O", "開く(&O)...\tCtrl+O", "Open an existing document\nOpen", "既存のファイルを開きます\n開く", {"Ctrl+O"}},
    {57602, "&Close\tCtrl+W", "閉じる(&C)\tCtrl+W", "Close the active document\nClose", "編集中文書を閉じます\n閉じる", {"Ctrl+W"}},
    {57603, "&Save\tCtrl+S", "上書き保存(&S)\tCtrl+S", "Save the active document\nSave", "編集中文書を上書きして保存します\n上書き保存", {"Ctrl+S"}},
    {57604, "Save &As...", "名前を付けて保存(&A)...", "Save the active document with a new name\nSave As", "編集中文書を新しい名前で保存します\n名前を付けて保存"},
    {5002, "&Revert", "復帰(&R)", "Undo all changes since the last time the file was saved by re-reading it from the disk\nRevert", "最後に文書を保存してから、開いたあとの編集内容を無効にします\n復帰"},
    {5001, "&Export...", "テキストの書き出し(&E)...", "Export the text displayed in the current view, in the format displayed in the current view\nExport", "編集中文書を現在の表示形式でテキストファイルに保存します\nテキストの書き出し"},
    {57607, "&Print...\tCtrl+P", "印刷(&P)...\tCtrl+P", "Print the active document\nPrint", "編集中文書を印刷します\n印刷", {"Ctrl+P"}},
    {57609, "Print Pre&view", "印刷プレビュー(&V)", "Display full pages\nPrint Preview", "ページ全体の印刷イメージを表示します\n印刷プレビュー"},
    {57606, "Print Se&tup...", "プリンタの設定(&T)...", "Change the printer and printing options\nPrint Setup", "プリンタと印刷のオプションを変更します\nプリンタの設定"},
    {57616, "Recent File", "最近使ったファイル", "Open this document", "この文書を開きます"},
    {57665, "E&xit", "終了(&X)", "Quit the application; prompts to save documents\nExit", "プログラムを終了します"},
    {57643, "&Undo\tCtrl+Z", "元に戻す(&U)\tCtrl+Z", "Undo the last action\nUndo", "直前の操作をやりなおします\n元に戻す", {"Ctrl+Z", "Alt+Backspace"}},
    {57644, "Re&do\tCtrl+R", "繰り返す(&D)\tCtrl+R", "Redo the previously undone action\nRedo", "直前の操作を繰り返します\n繰り返す", {"Ctrl+R"}},
    {57635, "Cu&t\tCtrl+X", "切り取り(&T)\tCtrl+X", "Cut the selection and put it on the Clipboard\nCut", "選択範囲を切り取ってクリップボードに入れます\n切り取り", {"Ctrl+X", "Shift+Del"}},
    {57634, "&Copy\tCtrl+C", "コピー(&C)\tCtrl+C", "Copy the selection and put it on the Clipboard\nCopy", "選択範囲をコピーしてクリップボードに入れます\nコピー", {"Ctrl+C", "Ctrl+Ins"}},
    {57637, "&Paste\tCtrl+V", "貼り付け(&P)\tCtrl+V", "Insert Clipboard contents\nPaste", "クリップボードの内容をカーソル位置に貼り付けます\n貼り付け", {"Ctrl+V", "Shift+Ins"}},
    {57632, "C&lear\tDel", "削除(&L)\tDel", "Erase the selection\nErase", "選択範囲を消去します\nクリア"},
    {57642, "&Select All\tCtrl+A", "すべて選択(&S)\tCtrl+A", "Select the entire document\nSelect All", "文書全体を選択します\nすべて選択", {"Ctrl+A"}},
    {6001, "&Find...\tCtrl+F", "文字列の検索(&F)...\tCtrl+F", "Find the specified text\nFind", "指定した文字列を検索します\n文字列の検索", {"Ctrl+F"}},
    {6002, "Find &Again\tF3", "次を検索(&A)\tF3", "Find the next occurrence of the current Find String\nFind Again", "指定した文字列を再検索します\n次を検索", {"F3"}},
    {6003, "&Enter Find String\tCtrl+E", "検索文字列を入力(&E)\tCtrl+E", "Enter the selected text as the current Find String\nEnter Selection Find", "選択されている語句を検索文字列として設定します\n検索文字列として設定", {"Ctrl+E"}},
    {6004, "&Replace...\tCtrl+H", "文字列の置換(&R)...\tCtrl+H", "Replace the specified string with a given replacement string\nReplace", "指定した文字列で置き換えます\n文字列の置換", {"Ctrl+H"}},
    {59392, "&Tool Bar", "ツールバー(&T)", "Show or hide the toolbar\nToggle ToolBar", "ツールバーの表示／非表示を設定します\nツールバーの表示／非表示"},
    {59393, "&Status Bar", "ステータスバー(&S)", "Show or hide the status bar\nToggle StatusBar", "ステータスバーの表示／非表示を設定します\nステータスバーの表示／非表示"},
    {30502, "Re&check End of Sentence", "プログラムによる文末判定の実行(&C)", "Recheck the selected sentences to see where the sentence ends should be\nRecheck Sentence Ends", "選択された文のプログラムによる文末判定を実行します\nプログラムによる文末判定実行"},
    {30800, "Set E&nd of Sentence", "文末指定(&N)", "Set the sentence end at the end of the selected portion", "選択部分の最後またはカーソルの位置に、文の区切りを指定します\n文末指定"},
    {30801, "&Remove End of Sentence", "文末解除(&R)", "Remove the sentence end(s) of the selected sentence(s)", "選択部分またはカーソルの位置にある文の区切りを解除します\n文末解除"},
    {5006, "Translate &All Remaining\tCtrl+T", "すべて翻訳(&A)\tCtrl+T", "Translate all the untranslated (sentence properties 'Needs Machine Translation') text in this document\nTranslate Remaining", "未翻訳の文を翻訳します\nすべて翻訳", {"Ctrl+T"}},
    {5005, "Translate S&election\tCtrl+Y", "選択文翻訳(&E)\tCtrl+Y", "Translate the selected text (first marking it as 'Needs Machine Translation')\nTranslate Selection", "選択されている文を翻訳します\n選択文翻訳", {"Ctrl+Y"}},
    {5007, "&Stop Translation", "翻訳中止(&S)", "Stop the translation on this document\nStop Translation", "翻訳を中止します\n翻訳中止"},
    // Ctrl+B works in both languages; only the Japanese item names it.
    {5009, "Show &BackTrans Window", "逆方向翻訳(&B)\tCtrl+B", "Show the BackTrans window, which shows the selected translations re-translated back to their source language\nShow BackTrans Window", "翻訳結果をもとの言語に再翻訳します\n逆方向翻訳", {"Ctrl+B"}},
    {35001, "&Add\tCtrl+F2", "追加(&A)\tCtrl+F2", "Add a bookmark to the selected sentences\nAdd Bookmark", "選択された文にブックマークを追加します\nブックマーク追加", {"Ctrl+F2"}},
    {35002, "&Remove\tCtrl+Shift+F2", "削除(&R)\tCtrl+Shift+F2", "Remove the bookmark from the selected sentences\nRemove Bookmark", "選択された文のブックマークを削除します\nブックマーク削除", {"Ctrl+Shift+F2"}},
    {35003, "R&emove All", "すべて削除(&E)", "Remove all bookmarks from the document\nRemove All Bookmarks", "文書中のすべてのブックマークを削除します\n全ブックマーク削除"},
    {35004, "&Previous\tShift+F2", "前のブックマーク(&P)\tShift+F2", "Go to the previous bookmark in the document\nGo to Bookmark", "文書中の１つ前のブックマークに戻ります\n前のブックマーク", {"Shift+F2"}},
    {35005, "&Next\tF2", "次のブックマーク(&N)\tF2", "Go to the next bookmark in the document\nGo to Bookmark", "文書中の次のブックマークに進みます\n次のブックマーク", {"F2"}},
    {35106, "1stbookmark", "一番上のブックマーク", "Go to the selected bookmark\nGo to Bookmark", "選択したブックマークの文を反転表示します\nブックマーク表示"},
    {35150, nullptr, nullptr, "Go to the selected bookmark\nGo to Bookmark", "選択したブックマークの文を反転表示します\nブックマーク表示"},
    {34004, "&Application Options...", "対訳エディターの環境設定(&A)...", "Edit the options which apply to the entire application\nApplication Options", "対訳エディターに関するオプションを設定します\n対訳エディターの環境設定"},
    {34005, "Varnel &Shared Options...", "Varnel 共通環境設定(&S)...", "Edit options for all Varnel products.\nVarnel Shared Options", "Varnelの全プロダクトに共通する環境設定を行います\nVarnel 共通環境設定"},
    {24114, "C&lose", "閉じる(&L)", "Close the current window\nClose Window", "編集中の文書ウィンドウを閉じます\n文書ウィンドウを閉じる"},
    {24115, "Clo&se All", "すべて閉じる(&S)", "Close all open windows\nClose All Windows", "開いているすべての文書ウィンドウを閉じます\n全ウィンドウを閉じる"},
    {24116, "Ne&xt Window\tCtrl+F6", "次のウィンドウに切り替え(&X)\tCtrl+F6", "Activate the Next window in the window list\nNext Window", "次の文書ウィンドウに切り替えます\n次のウィンドウ"},
    {24117, "P&revious Window\tCtrl+Shift+F6", "前のウィンドウに切り替え(&R)\tCtrl+Shift+F6", "Activate the Previous window in the window list\nPrevious Window", "前の文書ウィンドウに切り替えます\n前のウィンドウ"},
    {24119, "&Toggle Pane\tCtrl+Tab", "テキストボックスの切り替え(&T)\tCtrl+Tab", "Toggle the currently active text pane (in Side-by-Side mode)\nToggle Pane", "原文／訳文のテキストボックスを切り替えます\nテキストボックスの切り替え", {"Ctrl+Tab"}},
    {57650, "&Cascade", "重ねて表示(&C)", "Arrange windows so they overlap\nCascade Windows", "ウィンドウを整列させ、重ねて表示します\n重ねて表示"},
    {57651, "Tile &Horizontally", "上下に並べて表示(&V)", "Arrange windows as non-overlapping tiles\nTile Windows", "ウィンドウを重ならないように上下に並べて表示します\n上下に並べて表示"},
    {57652, "Tile &Vertically", "左右に並べて表示(&H)", "Arrange windows as non-overlapping tiles\nTile Windows", "ウィンドウを重ならないように左右に並べて表示します\n左右に並べて表示"},
    {57649, "Arrange &Icons", "アイコンの整列(&I)", "Arrange icons at the bottom of the window\nArrange Icons", "ウィンドウの下端にアイコンを整列させます\nアイコンの整列"},
    {30501, "Sentence &Properties Window\tAlt+Enter", "文設定ウィンドウを表示(&P)\tAlt+Enter", "Show the detailed properties of the sentence(s)\nSentence Properties", "文設定ウィンドウを表示します\n文設定", {"Alt+Return", "Alt+Enter"}},
    {57670, "&Help\tF1", "ヘルプ(&H)\tF1", "Browse the online documentation\nHelp", "HTML形式のオンラインヘルプを表示します\nヘルプ", {"F1"}},
    {57664, "&About Bilingual Editor", "バージョン情報(&A)", "Display program information, version number and copyright\nAbout", "プログラム情報、バージョン情報、著作権情報を表示します\n対訳エディターについて"},
    {57680, nullptr, nullptr, "Switch to the next window pane\nNext Pane", "次のウィンドウに切り替えます\n次のウィンドウ", {"F6"}},
    {57681, nullptr, nullptr, "Switch back to the previous window pane\nPrevious Pane", "前のウィンドウに切り替えます\n前のウィンドウ", {"Shift+F6"}},
    {32768, nullptr, nullptr, "", "", {"Esc"}},
    {33001, nullptr, nullptr, "Lookup the selected word in all the dictionaries loaded for this document\nLookup word in Dictionaries", "選択されている語句を辞書引きします\n辞書引き"},
    {33101, nullptr, nullptr, "Select alternate translations of the given source word, in a modal dialog, with other options\nAlternate Word Dialog", "選択した語句の訳語候補一覧をダイアログに表示します\n別訳語ダイアログ"},
    {33150, nullptr, nullptr, "Select alternate translations of the given source word\nAlternate Word", "現在の訳語を訳語候補リストから選択された訳語で置き換えます\n別訳語"},
    {32798, nullptr, nullptr, "", "ツールバーボタンをカスタマイズします\nボタンのカスタマイズ"},
    {32885, nullptr, nullptr, "", "ツールバーボタンの文字列を表示します\nボタンの文字の表示"},
    {813, nullptr, nullptr, "\nChoose Translation Engine", "\n翻訳方向の選択。"},
    {814, nullptr, nullptr, "\nConfigure Translation Engine", "\n翻訳エンジンの詳細を指定します。"},
    {57345, nullptr, nullptr, "For Help, press F1", "　"},
    {61188, nullptr, nullptr, "\nSwitch to the next document window", "\n次の文書ウィンドウに切り替えます。"},
    {61190, nullptr, nullptr, "\nClose the active window and prompts to save the documents", "\n編集中のウィンドウを閉じます。未保存のエントリがあるときは知らせます。"},
    {61215, nullptr, nullptr, "Activate this window", "このウィンドウに切り替えます"},
    // Past the ends of the alternates and bookmark ranges: the string resources.
    {33199, nullptr, nullptr, "", ""},
    {35199, nullptr, nullptr, "", ""},
    {23401, nullptr, nullptr, ".", "."},
};
// clang-format on

// The context menu's texts where they differ from the main menu's.
const std::map<UINT, std::pair<const char*, const char*>> kContextMenu = {
    {5005, {"Translate Sele&ction\tCtrl+Y", "選択文翻訳(&C)\tCtrl+Y"}},
    {35001, {"Add &BookMark", "ブックマーク追加(&B)"}},
    {35002, {"&Remove BookMark", "ブックマーク削除(&R)"}},
};

// Searches a menu and its submenus depth first and returns the first item with the id, or null
// when there is none.
QAction* findItem(const QList<QAction*>& actions, UINT id) {
    for (QAction* action : actions) {
        // An action that opens a submenu is searched but not itself compared. When the submenu
        // lacks the id, the loop goes on with the next action beside it.
        if (QMenu* submenu = action->menu()) {
            if (QAction* found = findItem(submenu->actions(), id))
                return found;
        } else if (!action->isSeparator() && GetCommandId(action) == id) {
            return action;
        }
    }
    return nullptr;
}

// Cuts the expected text with the same functions the prompt code uses, so the comparison is about
// which text and which line come back, not about how a text is cut. Here the cut comes before the
// conversion to the ANSI code page, in the prompt code after it; a line feed is a single byte of
// its own in UTF-8 and in code page 932, so both orders give the same line.
std::string lineOf(const char* text, bool tooltip) {
    return tooltip ? TooltipLineOf(text) : PromptLineOf(text);
}

class EditorCommandsTest : public testing::Test {
protected:
    // Runs once before the first test of the suite; the tests then load their menus and
    // accelerators from this one registration.
    static void SetUpTestSuite() { RegisterEditorResources(); }
};

// Runs every row through the prompt functions, the document windows' menu and the text panes'
// context menu, in English and then in Japanese.
TEST_F(EditorCommandsTest, EveryCommandInBothLanguages) {
    for (LONG language : {kUILanguageEnglish, kUILanguageJapanese}) {
        // Has to stand before the prompt checks, because the prompt functions take no language and
        // read the current one.
        UILanguageScope scope(language);
        const bool japanese = language == kUILanguageJapanese;
        // Set again in each pass, since the program's name differs between the languages.
        Info().appName = ProgramDisplayName(language);
        QMenuBar bar;
        // The menu gets its language through the resource name. A failed load ends the test, as no
        // row could be checked without the menu.
        ASSERT_TRUE(LoadMenu(bar, ResourceName(IDM_DOCUMENT, int(language))));
        QMenu context;
        ASSERT_TRUE(LoadMenu(context, ResourceName(IDM_TEXT_CONTEXT, int(language))));
        for (const CommandRow& row : kCommands) {
            // The checks below are the same lines for all rows, so a failure message needs the id
            // and language to tell which row it came from.
            SCOPED_TRACE(testing::Message() << "command " << row.id << " language " << language);
            const char* text = japanese ? row.textJapanese : row.textEnglish;
            // The rows are UTF-8 and the function returns 8-bit text in the ANSI code page, so the
            // expected text is converted first.
            EXPECT_EQ(GetEditorCommandPromptText(row.id), AnsiFromUtf8(text));
            EXPECT_EQ(GetCommandPromptLine(row.id), AnsiFromUtf8(lineOf(text, false)));
            EXPECT_EQ(GetCommandTooltipText(row.id), AnsiFromUtf8(lineOf(text, true)));
            QAction* item = findItem(bar.actions(), row.id);
            // A row without a menu text asserts that the main menu lacks the command. The context
            // menu is not searched for such a row.
            if (!row.menuEnglish) {
                EXPECT_EQ(item, nullptr);
                continue;
            }
            // The item is used right after, so a missing one ends the whole test here, including
            // the rows and the language still to come.
            ASSERT_NE(item, nullptr);
            // Compares the raw text, with the ampersand of the access key and the tab before the
            // key name. For 5009 this is where the languages differ: just the Japanese item ends
            // in Ctrl+B.
            EXPECT_EQ(item->text(),
                      QString::fromUtf8(japanese ? row.menuJapanese : row.menuEnglish));
            // The context menu holds a part of the commands, so an absent item is no failure; one
            // that is there must have the right text.
            if (QAction* inContext = findItem(context.actions(), row.id)) {
                // The main menu's text is the rule and kContextMenu holds the exceptions. In
                // English 57635 must read the same in both menus, while 35001 is "&Add\tCtrl+F2"
                // in the main menu and "Add &BookMark" here.
                auto differs = kContextMenu.find(row.id);
                const char* expected =
                    differs == kContextMenu.end()
                        ? (japanese ? row.menuJapanese : row.menuEnglish)
                        : (japanese ? differs->second.second : differs->second.first);
                EXPECT_EQ(inContext->text(), QString::fromUtf8(expected));
            }
        }
    }
}

TEST_F(EditorCommandsTest, AcceleratorsAreTheSameInBothLanguages) {
    // Maps key text to command. A multimap keeps repeats, so a key loaded twice makes the sizes
    // differ and the comparison fail, where a plain map would hide it. Entries with an equal key
    // compare in the order they were added; this plays no part as long as no key appears in two
    // rows.
    std::multimap<std::string, UINT> expected;
    // Built once outside the language loop, as the keys do not depend on the language. Each goes
    // through QKeySequence so that its spelling matches what a loaded shortcut gives back.
    // Alt+Return and Alt+Enter remain two entries, because Qt tells the main key from the
    // keypad's.
    for (const CommandRow& row : kCommands)
        for (const char* keys : row.keys)
            expected.emplace(QKeySequence(QString::fromLatin1(keys)).toString().toStdString(),
                             row.id);
    for (LONG language : {kUILanguageEnglish, kUILanguageJapanese}) {
        // LoadAccelerators is given no language, so the current UI language is all that differs
        // between the passes.
        UILanguageScope scope(language);
        // A new widget for each language; with a shared one the second pass would also count the
        // actions of the first.
        QWidget window;
        ASSERT_TRUE(LoadAccelerators(window, IDR_MAINFRAME));
        std::multimap<std::string, UINT> loaded;
        // shortcut() gives one key per action, so a command with two keys must be loaded as two
        // actions with the same id, as for 57635 with Ctrl+X and Shift+Del.
        for (QAction* action : window.actions())
            loaded.emplace(action->shortcut().toString().toStdString(), GetCommandId(action));
        // Equality works both ways: a key missing from the table and a key no row lists both fail.
        EXPECT_EQ(loaded, expected) << "language " << language;
    }
}

// Checks the menu shown while no document is open: exactly these ids, in both languages, in
// whatever order and however often they occur.
TEST_F(EditorCommandsTest, MenusWithoutDocumentsHoldTheApplicationCommands) {
    // Commands that need a document, such as 57603 (Save) or 57607 (Print), must be absent. A
    // command added to this menu has to be added here too.
    const std::set<UINT> expected = {57600, 57601, 57606, 57616, 57665, 59392,
                                     59393, 34004, 34005, 57670, 57664};
    for (LONG language : {kUILanguageEnglish, kUILanguageJapanese}) {
        // No language scope is needed here, because the resource name carries the language and the
        // test compares ids, not texts.
        QMenuBar bar;
        ASSERT_TRUE(LoadMenu(bar, ResourceName(IDM_MAIN_NO_DOCUMENT, int(language))));
        std::set<UINT> ids;
        // Goes two levels deep, so each entry on the bar must have a menu, as its pointer is used
        // unchecked. An item that opened a further submenu would count by its own id, and the
        // items below it would not be seen.
        for (QAction* top : bar.actions())
            for (QAction* action : top->menu()->actions())
                if (!action->isSeparator())
                    ids.insert(GetCommandId(action));
        EXPECT_EQ(ids, expected) << "language " << language;
    }
}

} // namespace
