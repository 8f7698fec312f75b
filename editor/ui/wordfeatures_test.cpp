// Word-level features in shown document windows translated by the stand-in
// engine: the alternates submenu and replacing a word by an alternative,
// the bookmarks submenu, the alternate-word dialogs, and the dictionary
// numbering of replaced words.

#include "editor/ui/viewstesting.h"

#include "editor/document/altworddialog.h"
#include "editor/document/altwordfindreplacedialog.h"
#include "editor/document/documentcommands.h"
#include "editor/document/translatorassistantviewinterface.h"
#include "editor/document/wordsubmenus.h"
#include "engine/alternatewordsptr.h"
#include "engine/dictionarylist.h"
#include "framework/fontprefs.h"
#include "framework/listbox_led.h"
#include "framework/textconversions.h"
#include "framework/textwidth.h"
#include "framework/unicodemenu.h"
#include "platform/engine/standin/standintesting.h"
#include "platform/registry/registry.h"
#include "platform/testing/dialogdriver.h"
#include "platform/testing/tempdir.h"
#include "platform/ui/beep.h"
#include "platform/ui/commands.h"
#include "platform/ui/dialogcontrols.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace DocumentCommand;
using Texts = std::vector<std::u16string>;

// A document window's view that notes the words the search selects.
class WatchedView : public TranslatorAssistantViewInterface {
public:
    // The wrapped view is held by reference and not owned, so it must outlive this object; the
    // calls pass straight through to it.
    explicit WatchedView(TranslatorAssistantViewInterface& view) : view_(view) {}

    ViewSelection GetSelection() override { return view_.GetSelection(); }
    std::u16string GetSelectedText(int32_t side, bool wholeWord) override {
        return view_.GetSelectedText(side, wholeWord);
    }
    void SelectSentence(int32_t index) override { view_.SelectSentence(index); }
    // The sentence and start are noted before the call is passed on, so the notes keep the order
    // of the selections. The end of the range is not kept: two selections starting at the same
    // place look alike in the list.
    void SelectSrcRange(int32_t index, int32_t from, int32_t to, bool scroll) override {
        found.emplace_back(index, from);
        view_.SelectSrcRange(index, from, to, scroll);
    }
    void SelectTrgRange(int32_t index, int32_t from, int32_t to, bool scroll) override {
        view_.SelectTrgRange(index, from, to, scroll);
    }
    void ActivateTrgPane() override { view_.ActivateTrgPane(); }
    void HighlightCorrespondingWords() override { view_.HighlightCorrespondingWords(); }
    void RefreshPaneFonts() override { view_.RefreshPaneFonts(); }
    void ExportSentencePairs(const std::string& path, bool asHTML, const std::string& srcFontFace,
                             const std::string& trgFontFace) override {
        view_.ExportSentencePairs(path, asHTML, srcFontFace, trgFontFace);
    }

    // Sentence and start of each word selected.
    std::vector<std::pair<int32_t, int32_t>> found;

private:
    TranslatorAssistantViewInterface& view_;
};

class WordFeaturesTest : public SideBySideTest {
protected:
    // Reads the text back from the sentence database rather than from the pane, so the tests check
    // what the document stores. It returns a copy, which stays valid as the "before" value once
    // the sentence has changed.
    static std::u16string Translation(TranslatorAssistantDoc* document, int32_t index) {
        return document->GetSentenceDatabase().GetSentence(index).GetTrgText();
    }

    // What each record names: its source word and its translation.
    static std::vector<std::pair<std::u16string, std::u16string>>
    RecordWords(TranslatorAssistantDoc* document, int32_t index) {
        const SentenceInfo& sentence = document->GetSentenceDatabase().GetSentence(index);
        const std::u16string source = sentence.GetSrcText();
        const std::u16string target = sentence.GetTrgText();
        // The words are cut out of the sentence texts by the records' ranges, so a range that was
        // not moved along with a replacement shows up as a wrong word here.
        std::vector<std::pair<std::u16string, std::u16string>> words;
        for (const WordAlignmentRecord& record : sentence.GetWordRecords()) {
            // A record with an empty side has no first range to read, as front() on an empty list
            // is undefined. Where a side has several ranges, just the first one counts, so the
            // result may have fewer entries than the sentence has records.
            if (record.srcRanges.empty() || record.trgRanges.empty())
                continue;
            const WordRange s = record.srcRanges.front();
            const WordRange t = record.trgRanges.front();
            // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
            // returning void. With Start beyond the text, the substr below would throw.
            EXPECT_LE(s.Start + s.Length, source.size());
            EXPECT_LE(t.Start + t.Length, target.size());
            words.emplace_back(source.substr(s.Start, s.Length), target.substr(t.Start, t.Length));
        }
        return words;
    }

    // The record whose source word is `word`, in sentence `index`.
    static WordAlignmentRecord RecordOf(TranslatorAssistantDoc* document, int32_t index,
                                        std::u16string_view word) {
        const SentenceInfo& sentence = document->GetSentenceDatabase().GetSentence(index);
        const std::u16string source = sentence.GetSrcText();
        // The first match wins, so a word standing twice in the sentence gives its first record.
        // The comparison is exact, including upper and lower case, and the record is returned as a
        // copy.
        for (const WordAlignmentRecord& record : sentence.GetWordRecords())
            if (!record.srcRanges.empty() && source.substr(record.srcRanges.front().Start,
                                                           record.srcRanges.front().Length) == word)
                return record;
        // Reached when no record has that source word. The test is marked as failed and an empty
        // record without a dictionary is returned, so the caller can go on.
        ADD_FAILURE() << "no record";
        return WordAlignmentRecord({}, {}, kNoDictionaryID, 0, 0, 0);
    }

    // The text with its first `from` replaced by `to`.
    static std::u16string Replaced(std::u16string text, std::u16string_view from,
                                   std::u16string_view to) {
        // Only the first occurrence is exchanged, so a sentence holding the word twice would need
        // another expectation. If the word is missing, the test fails and the text comes back as
        // it was.
        const size_t at = text.find(from);
        EXPECT_NE(at, std::u16string::npos);
        if (at != std::u16string::npos)
            text.replace(at, from.size(), to);
        return text;
    }

    // The caret in the translation pane, `offset` into sentence `index`.
    static void ClickIntoTranslation(TranslatorAssistantDoc* document, int32_t index,
                                     size_t offset) {
        // The pane counts from the start of the whole text, so the sentence's own start is added
        // to the offset. The start is looked up at each call, because it shifts when an earlier
        // sentence changes length.
        const SentenceInfo& sentence = document->GetSentenceDatabase().GetSentence(index);
        ClickAt(Pane(document, false), sentence.GetTrgStart() + offset);
    }

    // Checks that the document accepts the command id, not that anything changed: a command that
    // leaves the text alone still has to be accepted. The id is printed on failure.
    static void Execute(TranslatorAssistantDoc* document, UINT id) {
        EXPECT_TRUE(document->OnCmdMsg(id, CommandCode::Execute, nullptr)) << id;
    }

    // Asks for the command's state as a menu would before showing it. If the update handler sets
    // no state at all, the command counts as disabled.
    static bool Enabled(TranslatorAssistantDoc* document, UINT id) {
        CmdUI ui(id);
        document->OnCmdMsg(id, CommandCode::Update, &ui);
        return ui.enabled().value_or(false);
    }

    // The alternates submenu as it opens.
    static std::vector<std::pair<UINT, std::u16string>>
    OpenAlternates(TranslatorAssistantDoc* document, UnicodeMenu& menu) {
        // The menu is emptied first so that it can be opened again within one test. The one item
        // added carries the first alternate id, and that is what marks it as the alternates
        // submenu: the same update call fills the bookmarks submenu when the item has the first
        // bookmark id.
        menu.clear();
        SetCommandId(menu.addAction(QStringLiteral("placeholder")), kFirstAlternateItem);
        document->UpdateWordSubmenu(&menu);
        return Items(menu);
    }

    // Gives id and text in menu order without the separators. The texts are as stored in the
    // actions, so an ampersand to be shown is still doubled.
    static std::vector<std::pair<UINT, std::u16string>> Items(const QMenu& menu) {
        std::vector<std::pair<UINT, std::u16string>> items;
        for (QAction* action : menu.actions())
            if (!action->isSeparator())
                items.emplace_back(GetCommandId(action), action->text().toStdU16String());
        return items;
    }

    // A user dictionary in the engine's list after its system dictionary.
    std::string AddUserDictionary(TranslatorAssistantDoc* document, const std::string& lines) {
        // Each line holds word, translation and part of speech, separated by tabs. The stream is a
        // temporary, so the file is flushed and closed at the end of the next statement, before
        // the engine gets its path. A second call in the same test overwrites the file.
        const std::filesystem::path path = folder / "user.UD";
        std::ofstream(path) << lines;
        ComPtr<IDispatch> options = document->GetEnginePreferences();
        // The system dictionary is the first entry of the engine's list, and at() throws if the
        // list is empty. The list is then written back as exactly two entries, so any others it
        // had are dropped.
        const std::string system = DictionaryListFromEngine(options.get()).at(0);
        const std::string user = "file://" + path.string();
        DictionaryListToEngine(options.get(), {system, user});
        return user;
    }

    // The test framework builds a new fixture for each test, so each one has its own folder
    // object; the cases within one test share it.
    TempDir folder{"word-features"};
};

// The alternatives of "book" (本, 帳簿, 予約する and 本 again in the
// stand-in's dictionary) put in place of its translation from either pane.
TEST_F(WordFeaturesTest, AnAlternativeFromTheSubmenuReplacesTheWord) {
    struct Case {
        const char* name;
        bool source;
        // Where the caret is, relative to the sentence in that pane.
        int32_t caret;
        // The caret moves before the choice.
        bool moved;
    };
    const Case cases[] = {
        {"CaretOnTheSourceWord", true, 10, false},
        {"CaretRightAfterTheSourceWord", true, 13, false},
        {"CaretOnTheTranslation", false, 3, false},
        {"CaretMovedAfterTheMenuOpened", true, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TranslatorAssistantDoc* document = Open(u"I read a book. The book is here.");
        const std::u16string first = Translation(document, 0);
        const std::u16string second = Translation(document, 1);
        // The caret positions and the expected selection further down are counted in exactly this
        // text, so the test stops here if the translation differs.
        ASSERT_EQ(first, u"私読む本。");
        const auto before = RecordWords(document, 0);
        if (c.source)
            ViewOf(document)->SelectSrcRange(0, c.caret, c.caret, false);
        else
            ClickIntoTranslation(document, 0, size_t(c.caret));
        UnicodeMenu menu(u"Japanese");
        const auto items = OpenAlternates(document, menu);
        // The repeated 本 is listed once, under the first index.
        const std::vector<std::pair<UINT, std::u16string>> expected = {
            {33102, u"本"}, {33103, u"帳簿"}, {33104, u"予約する"}};
        EXPECT_EQ(items, expected);
        // True only for the first case: the third has its caret at 3 and the fourth moves it. The
        // picture is therefore taken once.
        if (c.caret == 10 && !c.moved) {
            // The menu is not popped up in this test, so it is sized to its items before it is
            // drawn into the picture.
            menu.adjustSize();
            const QImage picture = menu.grab().toImage();
            picture.save(QString::fromUtf8(SCREENSHOT_DIR) + "/wordfeatures_alternates_menu.png");
            // No item's text reaches the menu's right edge.
            const QRgb background = picture.pixel(picture.width() - 1, 0);
            for (int y = 0; y < picture.height(); ++y)
                EXPECT_EQ(picture.pixel(picture.width() - 1, y), background) << "row " << y;
        }
        EXPECT_TRUE(Enabled(document, kAlternateWordDialog));
        // The caret goes to the start of the sentence, away from "book", while the menu still
        // lists the alternatives of "book". A choice made now has to leave the text alone instead
        // of changing the word the caret has moved to.
        if (c.moved)
            ViewOf(document)->SelectSrcRange(0, 0, 0, false);
        // The ids count up from 33102, so 33103 is the second item, 帳簿.
        Execute(document, 33103);
        EXPECT_EQ(Translation(document, 0), c.moved ? first : Replaced(first, u"本", u"帳簿"));
        EXPECT_EQ(Translation(document, 1), second);
        // Every other word keeps its translation; the ranges after the new
        // word moved with it.
        auto after = RecordWords(document, 0);
        // The loop reads both lists by the same index, so their sizes must agree before it starts.
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i)
            if (before[i].first != u"book")
                EXPECT_EQ(after[i], before[i]);
            else
                EXPECT_EQ(after[i].second, c.moved ? u"本" : u"帳簿");
        if (!c.source) {
            // The new word is selected in the translation pane.
            const ViewSelection selection = ViewOf(document)->GetSelection();
            EXPECT_EQ(selection.kind, ViewSelection::kTranslation);
            // 本 stood at 3 and 帳簿 has two characters, so the selection runs from 3 to 5.
            EXPECT_EQ(std::pair(selection.from, selection.to), std::pair(3, 5));
        }
        CloseAll();
    }
}

// A chosen alternative is one step of the translation pane's undo, which
// takes the keyboard whichever pane the word was chosen from: undo puts the
// word and its record back, redo the alternative again; the sentences
// around it stay as they were.
TEST_F(WordFeaturesTest, AChosenAlternativeIsUndoneAndRedone) {
    for (bool fromSource : {true, false}) {
        SCOPED_TRACE(fromSource ? "chosen in the source pane" : "chosen in the translation pane");
        TranslatorAssistantDoc* document = Open(u"I read a book. The book is here.");
        const std::u16string first = Translation(document, 0);
        const std::u16string second = Translation(document, 1);
        const auto before = RecordWords(document, 0);
        if (fromSource)
            ViewOf(document)->SelectSrcRange(0, 10, 10, false);
        else
            ClickIntoTranslation(document, 0, 3);
        UnicodeMenu menu(u"Japanese");
        OpenAlternates(document, menu);
        Execute(document, 33103);
        // The expected sentence is built from the text read before the choice: 私読む本。 becomes
        // 私読む帳簿。
        const std::u16string chosen = Replaced(first, u"本", u"帳簿");
        ASSERT_EQ(Translation(document, 0), chosen);
        // Kept so that the records after redo can be compared with those right after the choice,
        // ranges included, as the words are cut out by them.
        const auto after = RecordWords(document, 0);
        ASSERT_EQ(Layout(document).GetActivePane(), &Pane(document, false));
        // Undo and redo are sent to the view, unlike the choice itself, which goes to the
        // document. The translation pane has to be the active one by then, which the assertion
        // above makes sure of for both ways of choosing.
        auto command = [&](UINT id) {
            ViewOf(document)->OnCmdMsg(id, CommandCode::Execute, nullptr);
        };
        command(ID_EDIT_UNDO);
        Settle();
        EXPECT_EQ(Translation(document, 0), first);
        EXPECT_EQ(RecordWords(document, 0), before);
        EXPECT_EQ(Translation(document, 1), second);
        command(ID_EDIT_REDO);
        Settle();
        EXPECT_EQ(Translation(document, 0), chosen);
        EXPECT_EQ(RecordWords(document, 0), after);
        EXPECT_EQ(Translation(document, 1), second);
        CloseAll();
    }
}

// Both selections lead to the same single note in the submenu: a caret in an unknown word, and a
// range from inside "Zzz" at 2 into "Two" at 12, which belongs to the second sentence.
TEST_F(WordFeaturesTest, WithoutAlternativesTheSubmenuSaysSo) {
    // A word the engine does not know, then a selection across sentences.
    TranslatorAssistantDoc* document = Open(u"Zzz read. Two.");
    UnicodeMenu menu(u"Japanese");
    const std::vector<std::pair<UINT, std::u16string>> none = {{33102, u"No alternates available"}};
    // Each lambda has a type of its own, so both are wrapped in std::function to stand in one
    // list.
    for (auto select :
         {std::function<void()>([&] { ViewOf(document)->SelectSrcRange(0, 1, 1, false); }),
          std::function<void()>([&] { Pane(document, true).SetSelection(2, 12); })}) {
        select();
        EXPECT_EQ(OpenAlternates(document, menu), none);
        // With nothing to offer, the document keeps an empty selection for the menu, so a choice
        // made afterwards has no word to act on.
        EXPECT_EQ(document->GetMenuSelection(), ViewSelection{});
    }
    // Choosing the note does nothing.
    const std::u16string translation = Translation(document, 0);
    ViewOf(document)->SelectSrcRange(0, 1, 1, false);
    // The note carries the same id as the first real alternative would. The document therefore
    // accepts the command, and it is up to its handler to change nothing.
    Execute(document, 33102);
    EXPECT_EQ(Translation(document, 0), translation);
}

// A word with more alternatives than the submenu has ids for: the list
// stops at the last id the document handles and says how many it leaves out.
TEST_F(WordFeaturesTest, LongListsAreCutAtTheLastHandledId) {
    TranslatorAssistantDoc* document = Open(u"Good dog.", false);
    std::string lines;
    // 120 different translations of one word, numbered so that the text shows which one was taken.
    // They must differ, because the submenu lists equal translations once.
    for (int i = 0; i < 120; ++i)
        lines += "dog\t犬" + std::to_string(i) + "\tNoun\n";
    AddUserDictionary(document, lines);
    // Translated only after the dictionary has joined the engine's list, since the sentence must
    // use its first entry, 犬0.
    Translate(document);
    ASSERT_EQ(Translation(document, 0), u"良い犬0。");
    ViewOf(document)->SelectSrcRange(0, 6, 6, false);
    std::vector<AltWordEntry> entries;
    std::vector<int32_t> indices;
    document->GetAlternatesForSelection(entries, indices);
    // The document's own query gives all 120 alternatives, so the cut checked below is made when
    // the submenu is filled and not earlier.
    ASSERT_EQ(entries.size(), 120u);
    UnicodeMenu menu(u"Japanese");
    const auto items = OpenAlternates(document, menu);
    // Both ends are valid ids, hence the one added: 98 ids in all. The submenu then has 99 items,
    // the last being the note, and 120 less 98 leaves the 22 it names.
    const size_t handled = kLastAlternateItem - kFirstAlternateItem + 1;
    ASSERT_EQ(items.size(), handled + 1);
    // The ids follow each other without a gap, so an item's place in the menu is its id less the
    // first id. Carrying out a choice depends on this.
    for (size_t i = 0; i < handled; ++i)
        EXPECT_EQ(items[i].first, kFirstAlternateItem + i);
    EXPECT_EQ(items.back(), (std::pair<UINT, std::u16string>{0, u"(22 more not shown)"}));
    // The note is disabled and has no command id, so it cannot be mistaken for an alternative.
    EXPECT_FALSE(menu.actions().back()->isEnabled());
    // The last listed alternative is one the document carries out.
    Execute(document, kLastAlternateItem);
    // The last of the 98 ids stands for index 97, counted from 0, which is the translation 犬97.
    EXPECT_EQ(Translation(document, 0), u"良い犬97。");
}

TEST_F(WordFeaturesTest, BookmarkItemsNameTheirSentences) {
    // The text as the menu holds it, with the ampersand doubled because a single one would mark a
    // shortcut letter. The bookmark itself has one ampersand and 29 characters; doubling makes it
    // 30, the length checked before the cases run.
    const std::u16string thirty = u"A && B are thirty characters..";
    struct Case {
        const char* name;
        std::vector<BookmarkItem> bookmarks;
        int32_t sentences;
        std::vector<std::pair<UINT, std::u16string>> expected;
        std::vector<bool> checked;
    };
    std::vector<BookmarkItem> many;
    std::vector<std::pair<UINT, std::u16string>> manyItems;
    // 100 bookmarks against 94 ids: the first 94 are listed, from " 1 of 100 (x)" to " 94 of 100
    // (x)", and the note accounts for the other 6.
    for (int32_t i = 0; i < 100; ++i) {
        many.push_back({i, u"x", false});
        if (i < 94)
            manyItems.emplace_back(kFirstBookmarkItem + UINT(i),
                                   u" " + QString::number(i + 1).toStdU16String() + u" of 100 (x)");
    }
    manyItems.emplace_back(0, u"(6 more not shown)");
    // Sentences are stored from 0 and shown from 1, so index 2 of 12 reads " 3 of 12". The
    // shortened label keeps 17 characters, counted after the ampersand was doubled, and adds three
    // dots: "A && B are thirty...". The last case leaves its check marks empty, so none are
    // compared.
    const Case cases[] = {
        {"None", {}, 3, {{35106, u"No bookmarks"}}, {false}},
        {"Shortened",
         {{2, u"A & B are thirty characters..", true}},
         12,
         {{35106, u" 3 of 12 (" + thirty.substr(0, 17) + u"...)"}},
         {true}},
        {"Short",
         {{0, u"Hi & bye", false}, {4, u"Done", false}},
         5,
         {{35106, u" 1 of 5 (Hi && bye)"}, {35107, u" 5 of 5 (Done)"}},
         {false, false}},
        {"MoreThanTheIdsHold", many, 100, manyItems, {}},
    };
    ASSERT_EQ(thirty.size(), 30u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnicodeMenu menu(u"English");
        FillBookmarksSubmenu(&menu, c.bookmarks, c.sentences);
        EXPECT_EQ(Items(menu), c.expected);
        // Check marks are looked up by place among all actions, separators included, while the
        // list compared above leaves separators out. The two agree only as long as no separator
        // stands before a checked item.
        for (size_t i = 0; i < c.checked.size(); ++i)
            EXPECT_EQ(menu.actions()[qsizetype(i)]->isChecked(), c.checked[i]);
    }
}

TEST_F(WordFeaturesTest, BookmarksAreAddedListedAndVisited) {
    TranslatorAssistantDoc* document = Open(u"One fish. Two cats. Red dog. Blue bird.", false);
    ASSERT_EQ(document->GetSentenceDatabase().GetSentenceCount(), 4);
    // The bookmark goes to the sentence selected at that moment, so each one is selected before
    // the command. Sentences 0 and 2 stay without a bookmark.
    for (int32_t sentence : {1, 3}) {
        ViewOf(document)->SelectSentence(sentence);
        Execute(document, kAddBookmark);
    }
    // Puts the caret into the last sentence, so that the second bookmark is the one shown as
    // checked when the submenu is filled.
    ViewOf(document)->SelectSrcRange(3, 1, 1, false);
    UnicodeMenu menu(u"English");
    // The first bookmark id on this item makes the update call fill in bookmarks; with the first
    // alternate id it would list alternatives.
    SetCommandId(menu.addAction(QStringLiteral("1stbookmark")), kFirstBookmarkItem);
    document->UpdateWordSubmenu(&menu);
    // The label takes the sentence text as stored, including the blank that separates it from the
    // next sentence. That is why "Two cats. " ends in a blank and the last sentence does not.
    EXPECT_EQ(Items(menu),
              (std::vector<std::pair<UINT, std::u16string>>{{35106, u" 2 of 4 (Two cats. )"},
                                                            {35107, u" 4 of 4 (Blue bird.)"}}));
    EXPECT_FALSE(menu.actions()[0]->isChecked());
    EXPECT_TRUE(menu.actions()[1]->isChecked());
    // The item's place leads to the bookmark and the bookmark to its sentence: the first item is
    // sentence 1, the second sentence 3.
    Execute(document, 35106);
    ViewSelection selection = ViewOf(document)->GetSelection();
    EXPECT_EQ(selection.sentence, 1);
    EXPECT_EQ(selection.count, 1);
    Execute(document, 35107);
    selection = ViewOf(document)->GetSelection();
    EXPECT_EQ(selection.sentence, 3);
}

// The word's dictionary stays in the document's numbering whichever way an
// alternative replaces it: the engine numbers the dictionaries by their
// place in its list, the document by its own table.
TEST_F(WordFeaturesTest, ReplacedWordsKeepTheDocumentsDictionaryNumbers) {
    struct Case {
        const char* name;
        bool findReplace;
    };
    for (const Case c : {Case{"FromTheSubmenu", false}, Case{"FromFindReplace", true}}) {
        SCOPED_TRACE(c.name);
        TranslatorAssistantDoc* document = Open(u"I read a book.", false);
        const std::string user =
            AddUserDictionary(document, "book\t書籍\tNoun\nbook\t台帳\tNoun\n");
        DictionaryNameIDMapping& names = document->GetDictionaryNames();
        // The user dictionary stands second in the engine's list, at index 1, but has number 7 in
        // the document. Number 1 is given to another name on purpose: if the engine's index were
        // stored in a record as it is, it would point to more.UD instead of failing visibly.
        names.Add("file:///elsewhere/other.UD", 0);
        names.Add("file:///elsewhere/more.UD", 1);
        names.Add(user, 7);
        Translate(document);
        ASSERT_EQ(Translation(document, 0), u"私読む書籍。");
        // Checked before the replacement too, so that a wrong number at the end must come from
        // replacing the word and not from translating it.
        ASSERT_EQ(RecordOf(document, 0, u"book").GetDictID(), 7u);
        ViewOf(document)->SelectSrcRange(0, 9, 9, false);
        if (c.findReplace) {
            const SentenceInfo& sentence = document->GetSentenceDatabase().GetSentence(0);
            // The query holds the word and its present translation, which is how the dialog knows
            // what to look for and what it replaces.
            AltWordEntry query;
            query.sourceWord = u"book";
            query.translation = u"書籍";
            // Built directly, without the first dialog, so it is handed what that dialog would
            // have found: the alternatives, the chosen index 1 for 台帳, and the position of "book"
            // in the whole source text.
            AltWordFindReplaceDialog dialog(
                *document, ViewOf(document),
                AlternateWordsPtr(document->GetEngine().get()).Query(sentence.GetSrcText(), query),
                query, 1, int32_t(sentence.GetSrcStart() + 9));
            dialog.OnReplace();
            // "book" occurs once in the text and has just been replaced, so no found word is left,
            // which is reported as -1.
            EXPECT_EQ(dialog.GetFoundPosition(), -1);
        } else {
            UnicodeMenu menu(u"Japanese");
            OpenAlternates(document, menu);
            Execute(document, 33103);
        }
        EXPECT_EQ(Translation(document, 0), u"私読む台帳。");
        EXPECT_EQ(RecordOf(document, 0, u"book").GetDictID(), 7u);
        CloseAll();
    }
}

// Starts from the translation pane to show that the word is traced back to its source: the caret
// at 3 is on 本, and the dialog names "book".
TEST_F(WordFeaturesTest, TheDialogReplacesTheWordWithTheChosenLine) {
    TranslatorAssistantDoc* document = Open(u"I read a book.");
    const std::u16string translation = Translation(document, 0);
    ClickIntoTranslation(document, 0, 3);
    DialogDriver driver;
    std::vector<std::u16string> lines;
    std::pair<size_t, size_t> shown;
    // The answer is set up before the command, because the command returns only after the dialog
    // has closed. The function in it runs while the dialog is open, the one time its list and the
    // selection behind it can be read.
    driver.Answer(
        {IDOK, {}, SCREENSHOT_DIR "/wordfeatures_alternate_word_dialog.png", [&](QDialog& dialog) {
             const TEView& source = Pane(document, true);
             shown = {source.GetSelectionStart(), source.GetSelectionEnd()};
             auto* list =
                 dynamic_cast<ListBox_Led*>(GetDlgItem(&dialog, AltWordDialog::IDC_ALTERNATES));
             // A fatal assertion in a lambda leaves only the lambda. The test itself goes on, and
             // the comparison of the lines then fails as well.
             ASSERT_NE(list, nullptr);
             for (int i = 0; i < list->GetCount(); ++i)
                 lines.push_back(list->GetItemText(i));
             list->SetCurSel(1);
         }});
    Execute(document, kAlternateWordDialog);
    ASSERT_EQ(driver.Seen().size(), 1u);
    EXPECT_EQ(driver.Seen()[0].caption, "Alternate Word");
    EXPECT_EQ(driver.Seen()[0].texts.at(AltWordDialog::IDC_SOURCE_WORD), "book");
    EXPECT_EQ(driver.Seen()[0].texts.at(AltWordDialog::IDC_PART_OF_SPEECH), "Noun");
    // While it is open the source word is selected.
    EXPECT_EQ(shown, (std::pair<size_t, size_t>(9, 13)));
    // Repeated translations stay in the dialog's list.
    EXPECT_EQ(lines, (Texts{u"本", u"帳簿", u"予約する", u"本"}));
    EXPECT_EQ(Translation(document, 0), Replaced(translation, u"本", u"帳簿"));
}

// The list shows the translation language's shared font, never taller than
// 17 pixels.
TEST_F(WordFeaturesTest, TheDialogsListFontIsKeptSmall) {
    TranslatorAssistantDoc* document = Open(u"I read a book.");
    // Heights are negative, as the character height is given that way in a LOGFONT, so the taller
    // font has the smaller number: -20 is held at -17, while -12 is within the limit and stays.
    for (const auto& [stored, shown] : {std::pair<LONG, LONG>{-20, -17}, {-12, -12}}) {
        SCOPED_TRACE(stored);
        // The font in use is taken as the base and just its height is changed, so the comparison
        // at the end depends on the height alone.
        LOGFONTA font = GetFontPrefW(u"Japanese", true);
        font.lfHeight = stored;
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER,
                                  "Software\\Varnel\\Quorin\\CommonPreferences\\Fonts", 0, nullptr,
                                  0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key, "Japanese", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&font),
                       sizeof font);
        RegCloseKey(key);
        // The expected font is made by a second list that is given the limited height directly.
        // Both fonts thus go through the same conversion before they are compared.
        font.lfHeight = shown;
        ListBox_Led expected;
        expected.SetFont(font, false);
        ViewOf(document)->SelectSrcRange(0, 10, 10, false);
        DialogDriver driver;
        QFont used;
        driver.Answer({IDCANCEL, {}, {}, [&used](QDialog& dialog) {
                           used = dynamic_cast<ListBox_Led*>(
                                      GetDlgItem(&dialog, AltWordDialog::IDC_ALTERNATES))
                                      ->GetItemFont();
                       }});
        Execute(document, kAlternateWordDialog);
        EXPECT_EQ(used, expected.GetItemFont());
    }
}

// A user dictionary's name follows the line in braces, shortened in the
// middle when the line would not fit; the translation stays whole.
TEST_F(WordFeaturesTest, DialogLinesNameTheUserDictionary) {
    TranslatorAssistantDoc* document = Open(u"I read a book.", false);
    // A folder name this long makes the path wider than the list, which forces the shortening, yet
    // it is within the usual length limit for a single name.
    const std::string deep = std::string(120, 'd');
    // The folder has to exist first, as opening a file stream does not create folders and would
    // fail without a message.
    std::filesystem::create_directories(folder / deep);
    const std::filesystem::path path = folder / deep / "user.UD";
    std::ofstream(path) << "book\t書籍\tNoun\n";
    ComPtr<IDispatch> options = document->GetEnginePreferences();
    const std::string system = DictionaryListFromEngine(options.get()).at(0);
    DictionaryListToEngine(options.get(), {system, "file://" + path.string()});
    Translate(document);
    ViewOf(document)->SelectSrcRange(0, 10, 10, false);
    DialogDriver driver;
    std::u16string line;
    int room = 0;
    int width = 0;
    driver.Answer({IDCANCEL, {}, {}, [&](QDialog& dialog) {
                       auto* list = dynamic_cast<ListBox_Led*>(
                           GetDlgItem(&dialog, AltWordDialog::IDC_ALTERNATES));
                       ASSERT_NE(list, nullptr);
                       // The word is found in the user dictionary, and its single entry is all the
                       // dialog lists; the alternatives of the system dictionary do not appear.
                       ASSERT_EQ(list->GetCount(), 1);
                       line = list->GetItemText(0);
                       // The width inside the frame and beside any scroll bar, which is the room a
                       // line really has. It is measured here with the list's own font, while the
                       // dialog still exists.
                       room = list->viewport()->width();
                       width = GetTextWidth(list, line);
                   }});
    Execute(document, kAlternateWordDialog);
    ASSERT_EQ(driver.Seen().size(), 1u);
    EXPECT_TRUE(line.starts_with(u"書籍 {")) << QString::fromStdU16String(line).toStdString();
    EXPECT_TRUE(line.ends_with(u"/user.UD}")) << QString::fromStdU16String(line).toStdString();
    EXPECT_NE(line.find(u"..."), std::u16string::npos)
        << QString::fromStdU16String(line).toStdString();
    // The dictionary is listed by its address in the engine, but the line shows it without the
    // scheme in front.
    EXPECT_EQ(line.find(u"file://"), std::u16string::npos);
    EXPECT_LE(width, room) << QString::fromStdU16String(line).toStdString();
}

// What the look-up shows of the word at the selection, from either pane.
TEST_F(WordFeaturesTest, TheLookUpTakesTheWordAtTheSelection) {
    TranslatorAssistantDoc* document = Open(u"I read a book.");
    struct Case {
        const char* name;
        bool source;
        int32_t from;
        int32_t to;
        int32_t kind;
        std::u16string word;
        std::u16string translation;
        std::u16string partOfSpeech;
    };
    // A caret takes the whole word around it. A range takes exactly what it covers: 9 to 11 gives
    // "bo", which has no translation of its own, though its part of speech and dictionary are
    // still reported. For the translation pane only the first position is used, as a click sets a
    // caret.
    const Case cases[] = {
        {"CaretInTheSourceWord", true, 10, 10, 1, u"book", u"本", u"Noun"},
        {"WholeSourceWord", true, 9, 13, 1, u"book", u"本", u"Noun"},
        {"PartOfTheSourceWord", true, 9, 11, 1, u"bo", u"", u"Noun"},
        {"TranslationOfTheWord", false, 3, 3, 1, u"book", u"本", u"Noun"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.source)
            ViewOf(document)->SelectSrcRange(0, c.from, c.to, false);
        else
            ClickIntoTranslation(document, 0, size_t(c.from));
        std::u16string word, translation, dictionary, partOfSpeech;
        EXPECT_EQ(document->LookUpSelectedWord({&word, &translation, &dictionary, &partOfSpeech}),
                  c.kind);
        EXPECT_EQ(word, c.word);
        EXPECT_EQ(translation, c.translation);
        EXPECT_EQ(partOfSpeech, c.partOfSpeech);
        EXPECT_EQ(dictionary,
                  MultiByteToWide(
                      DictionaryListFromEngine(document->GetEnginePreferences().get()).at(0)));
    }
}

// The range from 2 to 14 runs from inside "Read" into the second sentence. The caret at 0 stands
// before the bracket and so does not touch "Read", unlike a caret directly behind a word, which
// counts as on it.
TEST_F(WordFeaturesTest, WithoutAWordAtTheCaretNoDialogOpens) {
    TranslatorAssistantDoc* document = Open(u"(Read) it. Two cats.");
    DialogDriver driver;
    // Across sentences, then before the first word.
    for (auto select :
         {std::function<void()>([&] { Pane(document, true).SetSelection(2, 14); }),
          std::function<void()>([&] { ViewOf(document)->SelectSrcRange(0, 0, 0, false); })}) {
        select();
        EXPECT_FALSE(Enabled(document, kAlternateWordDialog));
        // Sent although the command is disabled, so the handler has to check for a word itself and
        // not rely on the menu state.
        Execute(document, kAlternateWordDialog);
    }
    EXPECT_TRUE(driver.Seen().empty());
}

// Replace All from the first dialog, through the question: each occurrence
// of the word is replaced once, with any translation it had.
TEST_F(WordFeaturesTest, ReplaceAllReplacesEveryOccurrenceOnce) {
    struct Case {
        const char* name;
        int answer;
    };
    const Case cases[] = {{"Replace", IDOK}, {"Cancel", IDCANCEL}};
    // Set before the first document is opened and kept until the test ends, so both cases are
    // translated under the same profile.
    ScopedStandInProfile profile("inflectOther");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TranslatorAssistantDoc* document = Open(u"I read a book. The book is here. Book.");
        const Texts before = TranslatedSentences(document);
        ViewOf(document)->SelectSrcRange(0, 10, 10, false);
        DialogDriver driver;
        auto chooseSecondLine = [](QDialog& dialog) {
            dynamic_cast<ListBox_Led*>(GetDlgItem(&dialog, AltWordDialog::IDC_ALTERNATES))
                ->SetCurSel(1);
        };
        if (c.answer == IDOK) {
            // The button closes the first dialog, and the question follows as the second one. The
            // line is chosen before the button takes effect, since the replacement is whatever
            // line is current then.
            driver.Answer({AltWordDialog::IDC_REPLACE_ALL, {}, {}, chooseSecondLine});
        } else {
            // The question refused, the dialog stays open and is cancelled.
            driver.Answer({IDCANCEL, {}, {}, [&](QDialog& dialog) {
                               chooseSecondLine(dialog);
                               qobject_cast<QPushButton*>(
                                   GetDlgItem(&dialog, AltWordDialog::IDC_REPLACE_ALL))
                                   ->click();
                           }});
        }
        // Answers are used in the order in which dialogs open, so this one belongs to the question
        // in both cases, even when it opens from within the first answer.
        driver.Answer({c.answer});
        Execute(document, kAlternateWordDialog);
        ASSERT_EQ(driver.Seen().size(), 2u);
        // When the question is opened from inside the first dialog's answer, the two may be noted
        // in either order, so it is found by its caption.
        const SeenDialog& question =
            driver.Seen()[0].caption == "Verify Replacement" ? driver.Seen()[0] : driver.Seen()[1];
        EXPECT_EQ(question.caption, "Verify Replacement");
        EXPECT_EQ(question.texts.at(667), "Replace all translations of 'book' with '帳簿'?");
        const Texts after = TranslatedSentences(document);
        ASSERT_EQ(after.size(), before.size());
        // Each of the three sentences has the word once, so exchanging the first 本 gives the whole
        // expected sentence. The third has "Book" with a capital and is replaced as well.
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i], c.answer == IDOK ? Replaced(before[i], u"本", u"帳簿") : before[i]);
        CloseAll();
    }
}

// Replacing all with any translation meets each occurrence once, though
// the words it replaced still match.
TEST_F(WordFeaturesTest, ReplaceAllVisitsEachOccurrenceOnce) {
    TranslatorAssistantDoc* document = Open(u"I read a book. The book is here. Book.");
    const SentenceInfo& first = document->GetSentenceDatabase().GetSentence(0);
    AltWordEntry query;
    query.sourceWord = u"book";
    query.translation = u"本";
    // Wrapped around the real view, so the selections still take place while their positions are
    // noted.
    WatchedView view(*ViewOf(document));
    // The -1 means that no word has been found yet, where the test for a single replacement gives
    // the position of one.
    AltWordFindReplaceDialog dialog(
        *document, &view,
        AlternateWordsPtr(document->GetEngine().get()).Query(first.GetSrcText(), query), query, 1,
        -1);
    dialog.ReplaceAll(u"");
    // Replacing changes the translation and leaves "book" in the source, so a search that wrapped
    // round would find the same words again and add a fourth entry. The starts are counted within
    // each sentence: 9, 4 and 0.
    EXPECT_EQ(view.found, (std::vector<std::pair<int32_t, int32_t>>{{0, 9}, {1, 4}, {2, 0}}));
    for (const std::u16string& translation : TranslatedSentences(document))
        EXPECT_NE(translation.find(u"帳簿"), std::u16string::npos);
}

TEST_F(WordFeaturesTest, FindNextGoesOnFromTheSelectionAndWrapsUnlessTold) {
    struct Case {
        const char* name;
        bool stopAtEnd;
        // The next word's sentence and start, or -1 with a beep.
        int32_t sentence;
        int32_t start;
    };
    // The search starts behind the last "book", so nothing is left ahead of it. Wrapping leads to
    // the first sentence, where "book" starts at 9; stopping at the end gives one beep instead.
    const Case cases[] = {{"Wraps", false, 0, 9}, {"StopsAtTheEnd", true, -1, -1}};
    ScopedStandInProfile profile("inflectOther");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TranslatorAssistantDoc* document = Open(u"I read a book. The book is here.");
        std::vector<UINT> beeps;
        // The listener refers to a list local to this pass of the loop, so it must be removed
        // before the pass ends.
        SetMessageBeepListener([&beeps](UINT type) { beeps.push_back(type); });
        // The caret at the end of the last "book".
        ViewOf(document)->SelectSrcRange(1, 4, 8, false);
        DialogDriver driver;
        // Two dialogs in turn: the first is left through its find and replace button, and the
        // second, which that opens, gets the next answer.
        driver.Answer({AltWordDialog::IDC_FIND_REPLACE});
        driver.Answer({IDCANCEL, {}, {}, [&c](QDialog& dialog) {
                           // The box is set before the button is clicked, because the search reads
                           // it then. Both states are set outright, so a case does not depend on
                           // what the dialog starts with.
                           CheckDlgButton(&dialog, AltWordFindReplaceDialog::IDC_STOP_AT_END,
                                          c.stopAtEnd ? BST_CHECKED : BST_UNCHECKED);
                           qobject_cast<QPushButton*>(
                               GetDlgItem(&dialog, AltWordFindReplaceDialog::IDC_FIND_NEXT))
                               ->click();
                       }});
        Execute(document, kAlternateWordDialog);
        SetMessageBeepListener(nullptr);
        // Read after both dialogs are gone, so the found word must still be selected once the
        // second one is cancelled.
        const ViewSelection selection = ViewOf(document)->GetSelection();
        if (c.sentence >= 0) {
            EXPECT_TRUE(beeps.empty());
            EXPECT_EQ(selection.kind, ViewSelection::kSource);
            EXPECT_EQ(std::pair(selection.sentence, selection.from),
                      std::pair(c.sentence, c.start));
        } else {
            EXPECT_EQ(beeps.size(), 1u);
        }
        CloseAll();
    }
}

} // namespace
