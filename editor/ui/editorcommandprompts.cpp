/*
 * Finds the prompt and tooltip text of a command in the UI language. GetEditorCommandPromptText
 * first builds the texts of the two options commands, then tries the fixed table, then the two id
 * ranges, and passes what is left to the framework's standard prompts. The functions for a single
 * line cut that one result at its line feed, so a command's text is kept in one place.
 */
#include "editor/ui/editorcommandprompts.h"

#include "editor/ui/editorcommandids.h"
#include "editor/ui/editornames.h"
#include "framework/commandprompttext.h"
#include "framework/localizedtext.h"
#include "framework/uilanguage.h"

#include <map>
#include <string_view>

namespace {

// The views do not own their text, so they may only point at string literals or other text that
// lasts as long as the table.
struct PromptTexts {
    std::string_view english;
    std::string_view japanese;
};

const std::map<UINT, PromptTexts>& editorPrompts() {
    // Built on the first call and kept until the program ends, so pointers to its entries stay
    // valid. Of two rows with the same id just one survives, with no error to show it.
    static const std::map<UINT, PromptTexts> prompts{
        {ID_FILE_EXPORT,
         {"Export the text displayed in the current view, in the format displayed in the current "
          "view\nExport",
          "編集中文書を現在の表示形式でテキストファイルに保存します\nテキストの書き出し"}},
        {ID_FILE_REVERT,
         {"Undo all changes since the last time the file was saved by re-reading it from the "
          "disk\nRevert",
          "最後に文書を保存してから、開いたあとの編集内容を無効にします\n復帰"}},
        {ID_TRANSLATE_SELECTION,
         {"Translate the selected text (first marking it as 'Needs Machine "
          "Translation')\nTranslate Selection",
          "選択されている文を翻訳します\n選択文翻訳"}},
        {ID_TRANSLATE_ALL,
         {"Translate all the untranslated (sentence properties 'Needs Machine Translation') text "
          "in this document\nTranslate Remaining",
          "未翻訳の文を翻訳します\nすべて翻訳"}},
        {ID_STOP_TRANSLATION,
         {"Stop the translation on this document\nStop Translation", "翻訳を中止します\n翻訳中止"}},
        {ID_SHOW_BACKTRANS,
         {"Show the BackTrans window, which shows the selected translations re-translated back to "
          "their source language\nShow BackTrans Window",
          "翻訳結果をもとの言語に再翻訳します\n逆方向翻訳"}},
        {ID_FIND, {"Find the specified text\nFind", "指定した文字列を検索します\n文字列の検索"}},
        {ID_FIND_AGAIN,
         {"Find the next occurrence of the current Find String\nFind Again",
          "指定した文字列を再検索します\n次を検索"}},
        {ID_ENTER_FIND_STRING,
         {"Enter the selected text as the current Find String\nEnter Selection Find",
          "選択されている語句を検索文字列として設定します\n検索文字列として設定"}},
        {ID_REPLACE,
         {"Replace the specified string with a given replacement string\nReplace",
          "指定した文字列で置き換えます\n文字列の置換"}},
        {ID_WINDOW_CLOSE,
         {"Close the current window\nClose Window",
          "編集中の文書ウィンドウを閉じます\n文書ウィンドウを閉じる"}},
        {ID_WINDOW_CLOSE_ALL,
         {"Close all open windows\nClose All Windows",
          "開いているすべての文書ウィンドウを閉じます\n全ウィンドウを閉じる"}},
        {ID_WINDOW_NEXT,
         {"Activate the Next window in the window list\nNext Window",
          "次の文書ウィンドウに切り替えます\n次のウィンドウ"}},
        {ID_WINDOW_PREVIOUS,
         {"Activate the Previous window in the window list\nPrevious Window",
          "前の文書ウィンドウに切り替えます\n前のウィンドウ"}},
        {ID_TOGGLE_PANE,
         {"Toggle the currently active text pane (in Side-by-Side mode)\nToggle Pane",
          "原文／訳文のテキストボックスを切り替えます\nテキストボックスの切り替え"}},
        {ID_SENTENCE_PROPERTIES,
         {"Show the detailed properties of the sentence(s)\nSentence Properties",
          "文設定ウィンドウを表示します\n文設定"}},
        {ID_RECHECK_SENTENCE_ENDS,
         {"Recheck the selected sentences to see where the sentence ends should be\nRecheck "
          "Sentence Ends",
          "選択された文のプログラムによる文末判定を実行します\nプログラムによる文末判定実行"}},
        {ID_SET_SENTENCE_END,
         {"Set the sentence end at the end of the selected portion",
          "選択部分の最後またはカーソルの位置に、文の区切りを指定します\n文末指定"}},
        {ID_REMOVE_SENTENCE_END,
         {"Remove the sentence end(s) of the selected sentence(s)",
          "選択部分またはカーソルの位置にある文の区切りを解除します\n文末解除"}},
        {ID_TOOLBAR_CUSTOMIZE, {"", "ツールバーボタンをカスタマイズします\nボタンのカスタマイズ"}},
        {ID_TOOLBAR_SHOW_LABELS, {"", "ツールバーボタンの文字列を表示します\nボタンの文字の表示"}},
        {ID_LOOKUP_WORD,
         {"Lookup the selected word in all the dictionaries loaded for this document\nLookup word "
          "in Dictionaries",
          "選択されている語句を辞書引きします\n辞書引き"}},
        {ID_ALTERNATE_WORD_DIALOG,
         {"Select alternate translations of the given source word, in a modal dialog, with other "
          "options\nAlternate Word Dialog",
          "選択した語句の訳語候補一覧をダイアログに表示します\n別訳語ダイアログ"}},
        {ID_BOOKMARK_ADD,
         {"Add a bookmark to the selected sentences\nAdd Bookmark",
          "選択された文にブックマークを追加します\nブックマーク追加"}},
        {ID_BOOKMARK_REMOVE,
         {"Remove the bookmark from the selected sentences\nRemove Bookmark",
          "選択された文のブックマークを削除します\nブックマーク削除"}},
        {ID_BOOKMARK_REMOVE_ALL,
         {"Remove all bookmarks from the document\nRemove All Bookmarks",
          "文書中のすべてのブックマークを削除します\n全ブックマーク削除"}},
        {ID_BOOKMARK_PREVIOUS,
         {"Go to the previous bookmark in the document\nGo to Bookmark",
          "文書中の１つ前のブックマークに戻ります\n前のブックマーク"}},
        {ID_BOOKMARK_NEXT,
         {"Go to the next bookmark in the document\nGo to Bookmark",
          "文書中の次のブックマークに進みます\n次のブックマーク"}},
    };
    return prompts;
}

// The alternates and bookmark lists share one text per list.
const PromptTexts* rangePrompt(UINT id) {
    // Static because the function returns its address.
    static const PromptTexts alternate{
        "Select alternate translations of the given source word\nAlternate Word",
        "現在の訳語を訳語候補リストから選択された訳語で置き換えます\n別訳語"};
    static const PromptTexts bookmark{"Go to the selected bookmark\nGo to Bookmark",
                                      "選択したブックマークの文を反転表示します\nブックマーク表示"};
    // Both ends count: 33102 and 33198 get the shared text, while 33199 falls through to null and
    // so to the standard prompts.
    if (id >= ID_ALTERNATE_WORD_FIRST && id <= ID_ALTERNATE_WORD_LAST)
        return &alternate;
    if (id >= ID_BOOKMARK_FIRST && id <= ID_BOOKMARK_LAST)
        return &bookmark;
    return nullptr;
}

// The options texts carry the program's and the product's names.
std::string optionsPrompt(UINT id) {
    // Asked on each call, so a changed UI language shows in the next prompt.
    const bool japanese = GetUILanguage() == kUILanguageJapanese;
    if (id == ID_APP_OPTIONS) {
        if (!japanese)
            return "Edit the options which apply to the entire application\nApplication Options";
        const std::string name = ProgramDisplayName(kUILanguageJapanese);
        // The name stands in both lines, once before the prompt and once before the tooltip. It is
        // already 8-bit text in the ANSI code page, so just the UTF-8 literals are converted, each
        // before it is joined; converting the joined text would treat the name as UTF-8 too.
        return name + AnsiFromUtf8("に関するオプションを設定します\n") + name +
               AnsiFromUtf8("の環境設定");
    }
    // The caller lets two ids through, so what arrives here is ID_SHARED_OPTIONS; a third id let
    // in without a branch of its own would get this text.
    if (!japanese)
        return "Edit options for all Varnel products.\nVarnel Shared Options";
    const std::string product = ProductDisplayName();
    return product + AnsiFromUtf8("の全プロダクトに共通する環境設定を行います\n") + product +
           AnsiFromUtf8(" 共通環境設定");
}

} // namespace

std::string GetEditorCommandPromptText(UINT id) {
    // These two have no row in the table, since their Japanese texts are put together at run time
    // and the table holds views of fixed text.
    if (id == ID_APP_OPTIONS || id == ID_SHARED_OPTIONS)
        return optionsPrompt(id);
    const auto& prompts = editorPrompts();
    const PromptTexts* texts = nullptr;
    // An exact row goes before the ranges. A row whose English text is empty, as for
    // ID_TOOLBAR_CUSTOMIZE, still counts as found, so the English answer is empty and the standard
    // prompts are not asked.
    if (auto found = prompts.find(id); found != prompts.end())
        texts = &found->second;
    else
        texts = rangePrompt(id);
    // Neither a row nor a range: for example 57600, the standard command for a new document, gets
    // its text from the framework.
    if (!texts)
        return GetCommandPromptText(id);
    return ByUILanguage(texts->english, texts->japanese);
}

std::string GetCommandPromptLine(UINT id) {
    return PromptLineOf(GetEditorCommandPromptText(id));
}

std::string GetCommandTooltipText(UINT id) {
    // The English text of ID_SET_SENTENCE_END has no line feed, so its tooltip is empty and the
    // prompt line carries the whole text.
    return TooltipLineOf(GetEditorCommandPromptText(id));
}
