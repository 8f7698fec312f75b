/*
 * Finds the prompt text of a command by its id, going from the special cases to the general one.
 * The ids of the recent files share one text, and the About text is put together at run time
 * because its Japanese form holds the program's name. Other standard ids come from a fixed table
 * of English and Japanese pairs, and whatever is left is looked up in the string resources. Two
 * helpers then split such a text at its first line feed.
 */
#include "framework/commandprompttext.h"

#include "framework/applicationinfo.h"
#include "framework/localizedtext.h"
#include "framework/uilanguage.h"
#include "platform/ui/resources.h"

#include <map>
#include <string_view>

namespace {

// The views point to string literals, which last as long as the program, so they need no copies. A
// table entry made from a temporary string would dangle.
struct PromptTexts {
    std::string_view english;
    std::string_view japanese;
};

// Both ends belong to the range, so it spans 16 ids (57616 to 57631).
constexpr UINT kRecentFileFirst = 57616;
constexpr UINT kRecentFileLast = 57631;
constexpr UINT kAbout = 57664;

// The table is built on the first call and shared, unchanged, by later ones. A text that begins
// with a line feed has an empty prompt and only a tooltip, as 813 does; one without a line feed
// has only a prompt, as 57666 does. The two languages may differ in this: 57636 has the tooltip
// "Find" in English and none in Japanese. The Japanese text of 57345 is one ideographic space, not
// an empty text.
const std::map<UINT, PromptTexts>& standardPrompts() {
    static const std::map<UINT, PromptTexts> prompts{
        {813, {"\nChoose Translation Engine", "\n翻訳方向の選択。"}},
        {814, {"\nConfigure Translation Engine", "\n翻訳エンジンの詳細を指定します。"}},
        {57345, {"For Help, press F1", "\u3000"}},
        {57346, {"Selects an object about which to get Help", "ヘルプの目次を選びます"}},
        {57600, {"Create a new document\nNew", "新規ファイルを作成します\n新規作成"}},
        {57601, {"Open an existing document\nOpen", "既存のファイルを開きます\n開く"}},
        {57602, {"Close the active document\nClose", "編集中文書を閉じます\n閉じる"}},
        {57603, {"Save the active document\nSave", "編集中文書を上書きして保存します\n上書き保存"}},
        {57604,
         {"Save the active document with a new name\nSave As",
          "編集中文書を新しい名前で保存します\n名前を付けて保存"}},
        {57605,
         {"Change the printing options\nPage Setup", "印刷のオプションを変更します\nページ設定"}},
        {57606,
         {"Change the printer and printing options\nPrint Setup",
          "プリンタと印刷のオプションを変更します\nプリンタの設定"}},
        {57607, {"Print the active document\nPrint", "編集中文書を印刷します\n印刷"}},
        {57609,
         {"Display full pages\nPrint Preview",
          "ページ全体の印刷イメージを表示します\n印刷プレビュー"}},
        {57632, {"Erase the selection\nErase", "選択範囲を消去します\nクリア"}},
        {57633, {"Erase everything\nErase All", "すべてを消去します\nすべてクリア"}},
        {57634,
         {"Copy the selection and put it on the Clipboard\nCopy",
          "選択範囲をコピーしてクリップボードに入れます\nコピー"}},
        {57635,
         {"Cut the selection and put it on the Clipboard\nCut",
          "選択範囲を切り取ってクリップボードに入れます\n切り取り"}},
        {57636, {"Find the specified text\nFind", "指定した文字列を検索します。"}},
        {57637,
         {"Insert Clipboard contents\nPaste",
          "クリップボードの内容をカーソル位置に貼り付けます\n貼り付け"}},
        {57640, {"Repeat the last action\nRepeat", "直前の操作を繰り返します。"}},
        {57641,
         {"Replace specific text with different text\nReplace",
          "指定した文字列を別の文字列で置き替えます。"}},
        {57642, {"Select the entire document\nSelect All", "文書全体を選択します\nすべて選択"}},
        {57643, {"Undo the last action\nUndo", "直前の操作をやりなおします\n元に戻す"}},
        {57644, {"Redo the previously undone action\nRedo", "直前の操作を繰り返します\n繰り返す"}},
        {57648,
         {"Open another window for the active document\nNew Window",
          "編集中文書について新規ウィンドウを表示します\n新規ウィンドウ"}},
        {57649,
         {"Arrange icons at the bottom of the window\nArrange Icons",
          "ウィンドウの下端にアイコンを整列させます\nアイコンの整列"}},
        {57650,
         {"Arrange windows so they overlap\nCascade Windows",
          "ウィンドウを整列させ、重ねて表示します\n重ねて表示"}},
        {57651,
         {"Arrange windows as non-overlapping tiles\nTile Windows",
          "ウィンドウを重ならないように上下に並べて表示します\n上下に並べて表示"}},
        {57652,
         {"Arrange windows as non-overlapping tiles\nTile Windows",
          "ウィンドウを重ならないように左右に並べて表示します\n左右に並べて表示"}},
        {57653,
         {"Split the active window into panes\nSplit",
          "編集中文書のウィンドウを分けて表示します\n分けて表示"}},
        {57665,
         {"Quit the application; prompts to save documents\nExit", "プログラムを終了します"}},
        {57666, {"Opens Help", "ヘルプを開きます。"}},
        {57667, {"List Help topics", "ヘルプのトピックウィンドウを開きます。"}},
        {57668, {"Display instructions about how to use help", "ヘルプの使い方を表示します。"}},
        {57669,
         {"Display help for clicked on buttons, menus and windows",
          "ボタン，メニュー，ウィンドウに対応したヘルプを表示します。"}},
        {57670,
         {"Browse the online documentation\nHelp",
          "HTML形式のオンラインヘルプを表示します\nヘルプ"}},
        {57680,
         {"Switch to the next window pane\nNext Pane",
          "次のウィンドウに切り替えます\n次のウィンドウ"}},
        {57681,
         {"Switch back to the previous window pane\nPrevious Pane",
          "前のウィンドウに切り替えます\n前のウィンドウ"}},
        {59392,
         {"Show or hide the toolbar\nToggle ToolBar",
          "ツールバーの表示／非表示を設定します\nツールバーの表示／非表示"}},
        {59393,
         {"Show or hide the status bar\nToggle StatusBar",
          "ステータスバーの表示／非表示を設定します\nステータスバーの表示／非表示"}},
        {61184, {"\nChange the window size", "\nウィンドウのサイズを変更します。"}},
        {61185, {"\nChange the window position", "\nウィンドウを移動します。"}},
        {61186, {"\nReduce the window to an icon", "\nウィンドウをアイコン化します。"}},
        {61187, {"\nEnlarge the window to full size", "\nウィンドウをフルサイズにします。"}},
        {61188, {"\nSwitch to the next document window", "\n次の文書ウィンドウに切り替えます。"}},
        {61189,
         {"\nSwitch to the previous document window", "\n前の文書ウィンドウに切り替えます。"}},
        {61190,
         {"\nClose the active window and prompts to save the documents",
          "\n編集中のウィンドウを閉じます。未保存のエントリがあるときは知らせます。"}},
        {61202, {"\nRestore the window to normal size", "\nウィンドウのサイズを元に戻します。"}},
        {61203, {"\nActivate Task List", "\nタスク一覧を表示します。"}},
        {61215, {"Activate this window", "このウィンドウに切り替えます"}},
        {61445, {"\nClose print preview mode", "\n印刷プレビューモードを閉じます。"}},
    };
    return prompts;
}

std::string programName() {
    ApplicationInfo* info = ApplicationInfo::Get();
    // Without an application object the name is empty, and the About text is still made, just
    // without it.
    return info ? info->GetAppName() : std::string();
}

} // namespace

std::string GetCommandPromptText(UINT id) {
    if (id >= kRecentFileFirst && id <= kRecentFileLast)
        return ByUILanguage("Open this document", "この文書を開きます");
    if (id == kAbout) {
        // Any language but Japanese gets the English text, which does not name the program.
        if (GetUILanguage() != kUILanguageJapanese)
            return "Display program information, version number and copyright\nAbout";
        // The first piece ends in a line feed, so the name opens the tooltip: a program called
        // "Sample" gets "Sampleについて". Only the literals are converted from UTF-8; the name is
        // joined on as GetAppName gives it.
        return AnsiFromUtf8("プログラム情報、バージョン情報、著作権情報を表示します\n") +
               programName() + AnsiFromUtf8("について");
    }
    const auto& prompts = standardPrompts();
    // An id in the table never gets as far as the string resources, so a resource with the same id
    // cannot replace a standard text.
    if (auto found = prompts.find(id); found != prompts.end())
        return ByUILanguage(found->second.english, found->second.japanese);
    return LoadStringResource(id);
}

std::string PromptLineOf(const std::string& text) {
    // Without a line feed, find gives npos and substr takes the whole text; with one at the very
    // start, the result is empty. Searching bytes works for Japanese ANSI text too, since no
    // second byte of a code page 932 character has the value of a line feed.
    return text.substr(0, text.find('\n'));
}

std::string TooltipLineOf(const std::string& text) {
    size_t lineFeed = text.find('\n');
    // npos has to be tested first: npos + 1 wraps round to 0, and the whole prompt would come back
    // as the tooltip. A line feed at the very end is fine, as substr may start at the text's
    // length and then gives an empty text. Any later line feeds stay in the tooltip.
    return lineFeed == std::string::npos ? std::string() : text.substr(lineFeed + 1);
}
