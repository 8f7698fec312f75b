// What the document tells its windows: its status text, its selection and
// the sentences and texts it covers, the flag tally the sentence properties
// window shows and the flags it sets; and how translated word records are
// checked and brought into the document's dictionary numbering.

#include "editor/document/documenttesting.h"

#include "editor/document/textedittime.h"
#include "editor/document/workerthread.h"
#include "engine/dictionarylist.h"
#include "framework/apptesting.h"
#include "framework/errorloggingwindow.h"
#include "framework/localizedtext.h"

#include <memory>
#include <utility>

namespace {

using Lines = std::vector<std::string>;

// Each test brings a document into a known state and reads back what it reports. The recording
// view supplies the selection, and `windows.properties` collects what the properties window is
// told at idle time.
class DocumentStatus : public DocumentTest {
protected:
    // Provokes the error through a scan: sentence 0 is marked so that a worker has something to
    // start on, and its take-over is made to fail. The document needs no source text of its own
    // for this.
    static void EnterErrorState(TranslatorAssistantDoc* document) {
        document->GetSentenceDatabase().GetSentence(0).SetNeedsEndCheck(true);
        // The failure is set for the program, not for this document, so it must be put back to
        // S_OK below or work started later would fail as well.
        SetTakeOverFailureForTesting(E_FAIL);
        EXPECT_TRUE(IdleUntil(document, [&] { return document->IsInEngineErrorState(); }));
        SetTakeOverFailureForTesting(S_OK);
    }
};

// A scan tells how much of the source has its sentence ends found, a
// translation of the whole document how many of its sentences are done;
// other work tells no share.
TEST_F(DocumentStatus, LongWorkTellsTheShareDone) {
    TranslatorAssistantDoc* document = NewDocument();
    EXPECT_EQ(document->GetBackgroundPercentDone(), -1) << "no engine yet";
    // The last sentence has no full stop, so the text still makes four sentences, the fourth
    // ending with the text.
    SetSource(document, u"Good dog. Bad cat. Red car. Old");
    document->DoIdleWork();
    ASSERT_TRUE(document->GetScanner());
    // One idle turn has started the scanner but no sentence end is in yet, hence 0 and not -1,
    // which stands for no share to tell.
    EXPECT_EQ(document->GetBackgroundPercentDone(), 0);
    ASSERT_TRUE(ScanToTheEnd(document));
    EXPECT_EQ(document->GetBackgroundPercentDone(), -1) << "idle";
    SentenceDatabase& database = document->GetSentenceDatabase();
    ASSERT_EQ(database.GetSentenceCount(), 4);
    // Sentence 0 is left as done and sentences 1 to 3 as open, which gives the quarter expected
    // below.
    for (int32_t index = 0; index < 4; ++index)
        database.GetSentence(index).SetNeedsTranslation(index >= 1);
    document->RequestTranslation(0, 0);
    EXPECT_EQ(document->GetBackgroundPercentDone(), -1) << "one sentence";
    document->RequestTranslation(0, TranslatorAssistantDoc::kLastSentence);
    // One of four sentences needs nothing: 1 * 100 / 4 = 25. No idle turn runs between the request
    // and the question, so the share comes from the sentences' flags and not from results.
    EXPECT_EQ(document->GetBackgroundPercentDone(), 25);
    // Sentence 3 still needs a translation by its flag, but the lock makes it count as done:
    // sentences 0 and 3 of four, so 50.
    database.GetSentence(3).SetLocked(true);
    EXPECT_EQ(document->GetBackgroundPercentDone(), 50) << "a locked sentence is left as it is";
    CloseAll();
}

TEST_F(DocumentStatus, TheStatusTextFollowsTheBackgroundWork) {
    // One state of the background work, the steps that reach it from a fresh document, and the
    // status text expected in both languages.
    struct Case {
        const char* name;
        std::function<void(TranslatorAssistantDoc*)> reach;
        const char* english;
        // Held as UTF-8 and converted with `AnsiFromUtf8` before the comparison, because the
        // status text comes in the ANSI code page.
        const char* japanese;
        // A document made without new content, whose engine has not started.
        bool bare = false;
    };
    const Case cases[] = {
        {"NotStarted", [](TranslatorAssistantDoc*) {}, "Not Started", "未翻訳", true},
        {"NotStartedWhileTextWaits",
         [this](TranslatorAssistantDoc* document) {
             SetSource(document, u"Good dog.");
             // The last edit is set to the present tick, so the typing pause has not passed and
             // the idle turn below starts neither a scan nor the engine.
             SetLastTextEditTime(now);
             document->DoIdleWork();
         },
         "Not Started", "未翻訳", true},
        {"Idle", [](TranslatorAssistantDoc* document) { document->GetEngine(); }, "Idle", "待機中"},
        {"Scanning",
         [this](TranslatorAssistantDoc* document) {
             SetSource(document, u"Good dog.");
             // A single turn starts the scan. The status has to be read before another turn takes
             // the result in, or it would be back at idle.
             document->DoIdleWork();
         },
         "Scanning", "スキャン中"},
        {"TranslatingRequested",
         [](TranslatorAssistantDoc* document) {
             document->GetEngine();
             // The pending request alone makes the status "Translating"; no idle turn has handed a
             // sentence to a worker yet.
             document->RequestTranslation(0, 0);
         },
         "Translating", "翻訳中"},
        {"Error", [](TranslatorAssistantDoc* document) { EnterErrorState(document); }, "Error",
         "エラー"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Owns the document of a bare case until the end of the round. It is empty for the other
        // cases, whose documents come from `NewDocument` and go with `CloseAll`.
        std::unique_ptr<TranslatorAssistantDoc> bare;
        if (test.bare)
            bare = std::make_unique<TranslatorAssistantDoc>();
        TranslatorAssistantDoc* document = test.bare ? bare.get() : NewDocument();
        test.reach(document);
        EXPECT_EQ(document->GetBackgroundStatusText(), test.english);
        {
            // The language holds only inside this block. The same document is asked twice, which
            // shows that the text is looked up at each call and not kept from the first.
            UILanguageScope japanese(1);
            EXPECT_EQ(document->GetBackgroundStatusText(), AnsiFromUtf8(test.japanese));
        }
        CloseAll();
    }
}

TEST_F(DocumentStatus, OnlyTheDocumentOfTheActiveFrameHasASelection) {
    TranslatorAssistantDoc* document = FiveSentences();
    RecordingView* view = ViewOf(document);
    // One sentence, index 1, on the translation side. The last number is how many sentences the
    // selection covers.
    view->selection = {ViewSelection::kTranslation, 1, 2, 5, 1};
    view->selectedText.assign(1, u'犬');

    EXPECT_EQ(document->GetSelection(), view->selection);
    EXPECT_EQ(document->SentenceFromSelection(document->GetSelection()),
              &document->GetSentenceDatabase().GetSentence(1));
    EXPECT_EQ(document->GetSelectedText(1, true), u"犬");
    // The document passes its arguments on to the view unchanged and asks it just once.
    EXPECT_EQ(view->textRequests, (std::vector<std::pair<int32_t, bool>>{{1, true}}));

    // Another document's window is active: this one has none.
    TranslatorAssistantDoc* other = NewDocument();
    // Only the active frame changes. The first document's view keeps its selection, so the empty
    // answers below come from the document's own check.
    Activate(other);
    EXPECT_EQ(document->GetSelection(), ViewSelection{});
    EXPECT_EQ(document->SentenceFromSelection(document->GetSelection()), nullptr);
    EXPECT_EQ(document->GetSelectedText(1, true), u"");
    EXPECT_EQ(document->GetSelectedTranslationText(), u"");
    EXPECT_EQ(document->CountSelectedSentenceFlags(), SentenceFlagCounts{});
    // Still the one request from before: the second `GetSelectedText` returned an empty text
    // without reaching the view.
    EXPECT_EQ(view->textRequests.size(), 1u) << "the view was not asked";

    Activate(document);
    // Active again, but the selection covers sentences 1 and 2, and `SentenceFromSelection` gives
    // a sentence only when there is exactly one.
    view->selection = {ViewSelection::kSource, 1, -1, -1, 2};
    EXPECT_EQ(document->SentenceFromSelection(document->GetSelection()), nullptr)
        << "two sentences";
}

TEST_F(DocumentStatus, TheSelectedTranslationIsSentOnlyOnceSentenceEndsAreSettled) {
    TranslatorAssistantDoc* document = FiveSentences();
    SentenceDatabase& database = document->GetSentenceDatabase();
    // Line breaks stand on both sides of the text to show which are kept: those before the first
    // character are dropped from the result, the one after the full stop stays.
    database.PutTranslation(1, u"\r\n\n悪い猫。\n", {});
    ViewOf(document)->selection = {ViewSelection::kSource, 1, -1, -1, 3};
    EXPECT_EQ(document->GetSelectedTranslationText(), u"悪い猫。\n訳2訳3");
    // Sentence 2 lies in the middle of the selection. One unsettled end empties the whole answer,
    // not just that sentence's part.
    database.GetSentence(2).SetNeedsEndCheck(true);
    EXPECT_EQ(document->GetSelectedTranslationText(), u"");
    // A selection reaching past the last sentence covers what exists.
    database.GetSentence(2).SetNeedsEndCheck(false);
    // Nine sentences from index 3 on, of which only 3 and 4 exist; the count is cut at the last
    // sentence instead of failing.
    ViewOf(document)->selection = {ViewSelection::kSource, 3, -1, -1, 9};
    EXPECT_EQ(document->GetSelectedTranslationText(), u"訳3訳4");
}

TEST_F(DocumentStatus, TheFlagsOfTheSelectedSentencesAreCountedAndSet) {
    TranslatorAssistantDoc* document = FiveSentences();
    SentenceDatabase& database = document->GetSentenceDatabase();
    database.GetSentence(0).SetLocked(true);
    database.GetSentence(2).SetLocked(true);
    database.GetSentence(1).SetBookmarked(true);
    database.GetSentence(3).SetSourceChangedAfterTranslation(true);
    database.GetSentence(4).SetSourceChangedAfterTranslation(true);
    database.PutTranslation(4, u"", {});
    // Set once more after the empty translation was written, so that the flag surely stands on a
    // sentence without a translation, which the tally must leave out.
    database.GetSentence(4).SetSourceChangedAfterTranslation(true);
    database.GetSentence(4).SetManualEnd(true);
    ViewOf(document)->selection = {ViewSelection::kSource, 0, -1, -1, 5};
    SentenceFlagCounts expected;
    expected.locked = 2;
    expected.bookmarked = 1;
    // All five count, sentence 4 with its empty translation included.
    expected.machineTranslated = 5;
    expected.sourceChangedAfterTranslation = 1; // not the one without a translation
    expected.manualEnd = 1;
    expected.total = 5;
    EXPECT_EQ(document->CountSelectedSentenceFlags(), expected);

    // The properties window's boxes: ticked (5 of 5), left mixed (4, one less
    // than the number) or cleared (0).
    struct Case {
        const char* name;
        // The number put into `locked`, read against the total of 5: the total sets the flag on
        // every selected sentence, 0 clears it on all, and a number in between changes nothing.
        int32_t value;
        int32_t lockedAfter;
    };
    // The order matters, as each case starts from what the last one left: 2 locked stay 2, then
    // become 5, then 0.
    for (const Case& test : {Case{"Mixed", 4, 2}, Case{"Ticked", 5, 5}, Case{"Cleared", 0, 0}}) {
        SCOPED_TRACE(test.name);
        // Starting from the present tally keeps the other boxes as they are. `bookmarked` goes
        // back in as 1 of 5, which also lies between cleared and ticked.
        SentenceFlagCounts values = document->CountSelectedSentenceFlags();
        values.locked = test.value;
        // A 0 would clear a settable flag; the check below still finds 5, so this field is
        // ignored.
        values.machineTranslated = 0; // not settable here
        // Cleared first, so that the check below sees only what setting the flags did.
        document->SetModifiedFlag(false);
        document->SetSelectedSentenceFlags(values);
        const SentenceFlagCounts after = document->CountSelectedSentenceFlags();
        EXPECT_EQ(after.locked, test.lockedAfter);
        EXPECT_EQ(after.bookmarked, 1) << "a mixed box leaves its flag";
        EXPECT_EQ(after.machineTranslated, 5);
        // Only the mixed case ends with the 2 it began with, so it alone must leave the document
        // unmodified.
        EXPECT_EQ(document->IsModified(), test.lockedAfter != 2);
        // The properties window hears of it at the next idle time.
        windows.properties.clear();
        document->DoIdleWork();
        // Exactly one report in each case, the mixed one included, although no flag changed there.
        ASSERT_EQ(windows.properties.size(), 1u);
        EXPECT_EQ(windows.properties[0].first, after);
        EXPECT_EQ(windows.properties[0].second, 5);
    }

    // No selection: nothing is set.
    ViewOf(document)->selection = ViewSelection{};
    // Every box ticked, as for five sentences. With no selection this must not fall back to some
    // sentence; sentence 3 is unlocked since the cleared case.
    SentenceFlagCounts all{5, 5, 5, 5, 5, 5, 5, 5, 5};
    document->SetSelectedSentenceFlags(all);
    EXPECT_FALSE(database.GetSentence(3).IsLocked());
}

// Translations coming in have the properties window told again when they
// wrote a selected sentence or the selection moved, not when they landed
// elsewhere; what it is told is the selection's flags after the writing.
TEST_F(DocumentStatus, ThePropertiesFollowTranslationsOfTheSelectedSentences) {
    struct Case {
        const char* name;
        // The sentence selected during the first request, which sets what the second one is
        // compared with.
        int32_t selected;
        // The first request's sentences; the properties are followed from the
        // second's on, the selection then moved to `selectedLater`.
        std::pair<int32_t, int32_t> before;
        int32_t selectedLater;
        std::pair<int32_t, int32_t> request;
        bool told;
    };
    const Case cases[] = {
        {"the selection written", 2, {0, 0}, 2, {1, 3}, true},
        {"sentences after the selection", 0, {1, 1}, 0, {2, 4}, false},
        {"sentences before it", 4, {3, 3}, 4, {0, 2}, false},
        {"the selection moved meanwhile", 4, {0, 0}, 3, {1, 2}, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each translation ("訳0" ...) differs from the engine's.
        TranslatorAssistantDoc* document = FiveSentences();
        SentenceDatabase& database = document->GetSentenceDatabase();
        ViewSelection selection;
        selection.kind = ViewSelection::kSource;
        // Runs one request to its end with `selected` as the selection, and leaves in
        // `windows.properties` only what was reported after the request was made.
        auto translate = [&](int32_t selected, std::pair<int32_t, int32_t> sentences) {
            selection.sentence = selected;
            ViewOf(document)->selection = selection;
            for (int32_t index = sentences.first; index <= sentences.second; ++index)
                database.GetSentence(index).SetNeedsTranslation(true);
            // Lets reports caused by the new marks out before the record is cleared. What is found
            // afterwards therefore comes from the translations arriving, also where the selection
            // moved.
            document->DoIdleWork();
            windows.properties.clear();
            document->RequestTranslation(sentences.first, sentences.second);
            EXPECT_TRUE(IdleUntil(document, [&] {
                return !document->IsTranslationPending() && !document->GetTranslator();
            }));
            // The window is told at idle time, so a report due from the last result may need one
            // more turn.
            document->DoIdleWork();
        };
        translate(test.selected, test.before);
        translate(test.selectedLater, test.request);
        // Makes sure that the request really wrote something; otherwise the cases expecting no
        // report would pass without testing anything. The digit is built from the index, which
        // works for indexes 0 to 9.
        EXPECT_NE(database.GetSentence(test.request.first).GetTrgText(),
                  u"訳" + std::u16string(1, char16_t(u'0' + test.request.first)))
            << "written";
        if (test.told) {
            ASSERT_FALSE(windows.properties.empty());
            EXPECT_EQ(windows.properties.back().first, document->CountSelectedSentenceFlags());
            // In the first case sentence 2 was marked before the request, so a tally taken before
            // the writing would show 1 here.
            EXPECT_EQ(windows.properties.back().first.needsMachineTranslation, 0);
        } else {
            EXPECT_TRUE(windows.properties.empty());
        }
        CloseAll();
    }
}

TEST_F(DocumentStatus, TranslatedRecordsAreCheckedAndTakeTheDocumentsDictionaryNumbers) {
    TranslatorAssistantDoc* document = NewDocument();
    ComPtr<IDispatch> options = document->GetEnginePreferences();
    const std::string system = DictionaryListFromEngine(options.get()).at(0);
    const std::string user = "file:///nowhere/user.UD";
    // The position in this list is the engine's dictionary number: 0 for the system dictionary, 1
    // for the user's. Any other number in a record is unknown.
    DictionaryListToEngine(options.get(), {system, user});
    const std::string badSource = "Ignoring Bad Dictionary Source record.";
    const std::string badId = "Ignoring Bad Dictionary ID in Dictionary Source record.";

    // A record with one range on each side, given as start and length. A range must start before
    // the end of its text and not reach past it, so {3, 1} fits a text of 4 while {4, 0} does not.
    // {1, 0xFFFFFFFF} and {0xFFFFFFFE, 3} end at 0 and 1 when added in 32 bits, and must still be
    // refused.
    struct Case {
        const char* name;
        WordRange source;
        WordRange translation;
        uint32_t dictionary;
        bool kept;
        std::string dictionaryName; // empty: none
        // The lines expected when the record is mapped as given, one for each bad side.
        Lines lines;
        // Ends past a text: a worker's result loses it without a line.
        bool pastTheEnd;
    };
    // Source text of 5 units, translation of 4.
    const Case cases[] = {
        {"System", {0, 5}, {0, 4}, 0, true, system, {}, false},
        {"User", {1, 2}, {3, 1}, 1, true, user, {}, false},
        {"NoDictionary", {0, 1}, {0, 1}, kNoDictionaryID, true, "", {}, false},
        {"UnknownDictionary", {0, 1}, {0, 1}, 7, true, "", {badId}, false},
        {"StartsAtTheEnd", {5, 0}, {0, 1}, 0, false, "", {badSource}, false},
        {"TranslationStartsAtItsEnd", {0, 1}, {4, 0}, 0, false, "", {badSource}, false},
        {"LengthWrapsAround", {1, 0xFFFFFFFF}, {0, 1}, 0, false, "", {badSource}, true},
        {"StartWrapsAround", {0xFFFFFFFE, 3}, {0, 1}, 0, false, "", {badSource}, true},
        {"TranslationPastItsEnd", {0, 1}, {3, 2}, 0, false, "", {badSource}, true},
        {"OnePastTheOtherAtTheEnd", {5, 0}, {3, 2}, 0, false, "", {badSource, badSource}, true},
        {"BothBad", {9, 1}, {9, 1}, 0, false, "", {badSource, badSource}, true},
    };
    // Every record goes both ways, since the two functions share their rules but differ in what
    // they log.
    for (const auto& [taken, way] : {std::pair{false, "as given"}, {true, "from a worker"}})
        for (const Case& test : cases) {
            SCOPED_TRACE(test.name);
            SCOPED_TRACE(way);
            ClearErrorLines();
            const WordAlignmentRecord record({test.source}, {test.translation}, test.dictionary, 2,
                                             0, 0);
            std::vector<WordAlignmentRecord> mapped{record};
            if (taken)
                document->MapTakenRecords(mapped, 5, 4, document->CurrentEngineDictionaries());
            else
                mapped = document->MapDictionarySources(mapped, 5, 4);
            // From a worker, a record reaching past a text goes silently. One that merely starts
            // at the end, such as {5, 0}, is still logged.
            EXPECT_EQ(ErrorLines(), taken && test.pastTheEnd ? Lines{} : test.lines);
            // A bad range loses the whole record, whereas an unknown dictionary only loses its
            // number.
            ASSERT_EQ(mapped.size(), test.kept ? 1u : 0u);
            if (!test.kept)
                continue;
            EXPECT_EQ(mapped[0].srcRanges, record.srcRanges);
            std::string name;
            if (test.dictionaryName.empty()) {
                EXPECT_EQ(mapped[0].GetDictID(), kNoDictionaryID);
            } else {
                // Compared by name, because the document's number for a dictionary need not be the
                // engine's.
                EXPECT_TRUE(
                    document->GetDictionaryNames().FindByID(int32_t(mapped[0].GetDictID()), &name));
                EXPECT_EQ(name, test.dictionaryName);
            }
        }

    // One record, as a word replacement maps it: no range checks.
    ClearErrorLines();
    // No text lengths are passed here, so a range starting at 40 goes through unchanged.
    const WordAlignmentRecord outside({{40, 2}}, {{40, 2}}, 1, 2, 0, 0);
    EXPECT_EQ(document->MapDictionarySource(outside).srcRanges, outside.srcRanges);
    const WordAlignmentRecord unknown({{0, 1}}, {{0, 1}}, 9, 2, 0, 0);
    EXPECT_EQ(document->MapDictionarySource(unknown).GetDictID(), kNoDictionaryID);
    // The only line since the clearing above, so the record with the outlying ranges logged
    // nothing.
    EXPECT_EQ(ErrorLines(), Lines{"Ignoring Bad Dictionary ID in DictSourceInfo record."});
}

} // namespace
