// The document's commands: their enabling rules, translation requests,
// bookmarks, sentence ends, export, and the hand-overs to the quick
// translation window and the dictionary browser, which run as stand-in
// servers of their own.

#include "editor/document/backtranslink.h"
#include "editor/document/documentcommands.h"
#include "editor/document/documenttesting.h"
#include "editor/document/editorexceptions.h"
#include "editor/document/standins/appletstandins.h"
#include "editor/document/standins/standinclasses.h"
#include "editor/document/workerthread.h"
#include "framework/alertdlgs.h"
#include "framework/appletcreationerror_cannotbefound.h"
#include "framework/appletcreationerror_cannotbestarted.h"
#include "platform/com/activation.h"
#include "platform/com/classesroot.h"
#include "platform/com/classobjects.h"
#include "platform/com/guid.h"
#include "platform/engine/standin/catalog.h"
#include "platform/testing/dialogdriver.h"
#include "platform/testing/tempdir.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <fstream>
#include <iterator>
#include <optional>

namespace {

using namespace DocumentCommand;

using Texts = std::vector<std::u16string>;

// Sends the command's update to the document and returns what the handler set. A handler that sets
// nothing leaves enabled() without a value, which counts as disabled, and the expectation fails
// for an id that OnCmdMsg does not take.
bool Enabled(TranslatorAssistantDoc* document, UINT id) {
    CmdUI ui(id);
    EXPECT_TRUE(document->OnCmdMsg(id, CommandCode::Update, &ui)) << id;
    return ui.enabled().value_or(false);
}

// Runs the command through OnCmdMsg, as a menu item would. A true result means just that the
// document took the command; one that is disabled by its rule can return true as well, as kRevert
// does in RevertNeedsASavedFile.
void Execute(TranslatorAssistantDoc* document, UINT id) {
    EXPECT_TRUE(document->OnCmdMsg(id, CommandCode::Execute, nullptr)) << id;
}

SentenceInfo& Sentence(TranslatorAssistantDoc* document, int32_t index) {
    return document->GetSentenceDatabase().GetSentence(index);
}

std::vector<int32_t> Bookmarked(TranslatorAssistantDoc* document) {
    std::vector<int32_t> indexes;
    for (int32_t index = 0; index < document->GetSentenceDatabase().GetSentenceCount(); ++index) {
        if (Sentence(document, index).IsBookmarked())
            indexes.push_back(index);
    }
    return indexes;
}

// Binary mode keeps CR LF pairs and the zero bytes of UTF-16 as they stand in the file, which the
// export test compares byte by byte.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class DocumentCommands : public DocumentTest {};

TEST_F(DocumentCommands, AreEnabledByTheirRules) {
    // One command with the state it is asked in: prepare runs on a fresh document after the
    // selection is set, then the update's answer is compared with enabled.
    struct Case {
        const char* name;
        UINT id;
        ViewSelection selection;
        std::function<void(TranslatorAssistantDoc*)> prepare;
        bool enabled;
    };
    const ViewSelection none{};
    // The numbers are sentence, start, end and count of sentences. Here the caret stands at 2
    // inside sentence 1, "Bad cat. "; that sentence is nine characters long, so 9 in atEndOfSecond
    // is its very end. Pairs of -1 stand for no place within a sentence, as when whole sentences
    // are selected.
    const ViewSelection secondSentence{ViewSelection::kSource, 1, 2, 2, 1};
    const ViewSelection atEndOfSecond{ViewSelection::kSource, 1, 9, 9, 1};
    const ViewSelection atEndOfLast{ViewSelection::kSource, 4, 9, 9, 1};
    const ViewSelection twoSentences{ViewSelection::kSource, 1, -1, -1, 2};
    const ViewSelection inTranslation{ViewSelection::kTranslation, 1, 0, 1, 1};
    auto nothing = [](TranslatorAssistantDoc*) {};
    // The inner lambda copies indexes. It runs after this call has returned, when the parameter no
    // longer exists, so a reference would dangle.
    auto bookmark = [](std::vector<int32_t> indexes) {
        return [indexes](TranslatorAssistantDoc* document) {
            for (int32_t index : indexes)
                Sentence(document, index).SetBookmarked(true);
        };
    };
    auto needsTranslation = [](TranslatorAssistantDoc* document) {
        Sentence(document, 3).SetNeedsTranslation(true);
    };
    // In the bookmark cases twoSentences covers 1 and 2, so adding stays enabled while one of them
    // is free and removing while one of them is bookmarked. With a selection, Next needs a
    // bookmark outside it; without a selection, a single bookmark is not enough but two are.
    const Case cases[] = {
        {"ExportAlways", kExport, none, nothing, true},
        {"RevertUnmodified", kRevert, none, nothing, false},
        {"RevertWithoutPath", kRevert, none, [](auto* d) { d->SetModifiedFlag(true); }, false},
        {"TranslateSelection", kTranslateSelection, secondSentence, nothing, true},
        {"TranslateWithoutSelection", kTranslateSelection, none, nothing, false},
        {"TranslateSelectionWhileARequestWaits", kTranslateSelection, secondSentence,
         [](auto* d) { d->RequestTranslation(1, 1); }, false},
        {"TranslateAllWithNothingToDo", kTranslateAll, none, nothing, false},
        {"TranslateAllWithASentenceToDo", kTranslateAll, none, needsTranslation, true},
        {"TranslateAllBesideASelectionRequest", kTranslateAll, none,
         [&](auto* d) {
             needsTranslation(d);
             // A request for sentence 1 alone leaves sentence 3 to do, so translating all is still
             // on offer.
             d->RequestTranslation(1, 1);
         },
         true},
        {"TranslateAllWhileTranslatingAll", kTranslateAll, none,
         [&](auto* d) {
             needsTranslation(d);
             // This request already runs to the last sentence, so a second one would add nothing
             // and the command is off.
             d->RequestTranslation(0, TranslatorAssistantDoc::kLastSentence);
         },
         false},
        {"StopWithNothingRunning", kStopTranslation, none, nothing, false},
        {"StopARequest", kStopTranslation, none, [](auto* d) { d->RequestTranslation(1, 1); },
         true},
        {"BackTransOfATranslation", kShowBackTrans, inTranslation, nothing, true},
        {"BackTransWithoutSelection", kShowBackTrans, none, nothing, false},
        {"LookUpWithABrowser", kLookUp, none, nothing, true},
        {"AddBookmark", kAddBookmark, twoSentences, bookmark({1}), true},
        {"AddBookmarkAllBookmarked", kAddBookmark, twoSentences, bookmark({1, 2}), false},
        {"AddBookmarkWithoutSelection", kAddBookmark, none, nothing, false},
        {"RemoveBookmark", kRemoveBookmark, twoSentences, bookmark({2}), true},
        {"RemoveBookmarkNoneThere", kRemoveBookmark, twoSentences, bookmark({0}), false},
        {"RemoveAllWithNone", kRemoveAllBookmarks, none, nothing, false},
        {"RemoveAllWithOne", kRemoveAllBookmarks, none, bookmark({4}), true},
        {"NextOfTwo", kNextBookmark, none, bookmark({0, 4}), true},
        {"NextOfOneElsewhere", kNextBookmark, secondSentence, bookmark({4}), true},
        {"NextOfOneInTheSelection", kNextBookmark, secondSentence, bookmark({1}), false},
        {"PreviousOfOneInTheSelection", kPreviousBookmark, secondSentence, bookmark({1}), false},
        {"NextOfOneWithoutSelection", kNextBookmark, none, bookmark({4}), false},
        {"BookmarkListItem", kFirstBookmarkItem + 3, none, nothing, true},
        {"RecheckAlways", kRecheckEnd, none, nothing, true},
        {"SetEndInsideASentence", kSetEnd, secondSentence, nothing, true},
        {"SetEndAtTheSentenceEnd", kSetEnd, atEndOfSecond, nothing, false},
        {"SetEndOverTwoSentences", kSetEnd, twoSentences, nothing, true},
        {"SetEndInTheTranslation", kSetEnd, inTranslation, nothing, false},
        {"RemoveEndAtTheSentenceEnd", kRemoveEnd, atEndOfSecond, nothing, true},
        {"RemoveEndInsideASentence", kRemoveEnd, secondSentence, nothing, false},
        {"RemoveEndAtTheEndOfTheLast", kRemoveEnd, atEndOfLast, nothing, false},
        {"RemoveEndOverTwoSentences", kRemoveEnd, twoSentences, nothing, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TranslatorAssistantDoc* document = FiveSentences();
        ViewOf(document)->selection = test.selection;
        test.prepare(document);
        EXPECT_EQ(Enabled(document, test.id), test.enabled);
        CloseAll();
    }
}

TEST_F(DocumentCommands, TranslatingTheSelectionAsksBeforeOverwritingPostEditedText) {
    struct Case {
        const char* name;
        ViewSelection selection;
        int answer;
        std::vector<bool> marked;
    };
    // Sentence 1 is post-edited, and the selection in the first two cases covers 0 to 2. Refusing
    // spares only sentence 1 and still marks 0 and 2; agreeing marks all three. Sentence 3 lies
    // outside and stays unmarked.
    const Case cases[] = {
        {"Refused", {ViewSelection::kSource, 0, -1, -1, 3}, IDCANCEL, {true, false, true, false}},
        {"Agreed", {ViewSelection::kSource, 0, -1, -1, 3}, IDOK, {true, true, true, false}},
        {"BeyondTheLastSentence",
         {ViewSelection::kSource, 2, -1, -1, 40},
         IDOK,
         {false, false, true, true}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TranslatorAssistantDoc* document = FiveSentences();
        SentenceDatabase& database = document->GetSentenceDatabase();
        // Joins the last two sentences, which leaves indexes 0 to 3. A selection of 40 from
        // sentence 2 thus has to stop at 3 rather than run past the end.
        database.MergeWithNext(3);
        Sentence(document, 1).SetPostEdited(true);
        ViewOf(document)->selection = test.selection;
        DialogDriver dialogs;
        dialogs.Answer({test.answer});
        Execute(document, kTranslateSelection);
        // A question is expected only where the selection reaches the post-edited sentence 1. The
        // third case starts at 2, so its answer stays unused.
        EXPECT_EQ(dialogs.Seen().size(), test.selection.sentence <= 1 ? 1u : 0u);
        std::vector<bool> marked;
        for (int32_t index = 0; index < database.GetSentenceCount(); ++index)
            marked.push_back(Sentence(document, index).NeedsTranslation());
        EXPECT_EQ(marked, test.marked);
        EXPECT_TRUE(document->IsTranslationPending());
        // The idle work translates what was marked, up to the last sentence.
        ASSERT_TRUE(IdleUntil(document, [&] { return !document->IsTranslationPending(); }));
        // The texts FiveSentences puts in begin with 訳, so a sentence counts as newly translated
        // only if it is machine-made and no longer begins so. The refused sentence must not have
        // been translated anew.
        for (int32_t index = 0; index < database.GetSentenceCount(); ++index)
            EXPECT_EQ(Sentence(document, index).IsTranslatedByMachine() &&
                          !Sentence(document, index).GetTrgText().starts_with(u"訳"),
                      test.marked[size_t(index)])
                << index;
        CloseAll();
    }
}

TEST_F(DocumentCommands, TranslateAllGoesOnUntilStopped) {
    TranslatorAssistantDoc* document = FiveSentences();
    for (int32_t index = 0; index < 5; ++index)
        Sentence(document, index).SetNeedsTranslation(true);
    Execute(document, kTranslateAll);
    EXPECT_FALSE(Enabled(document, kTranslateAll));
    EXPECT_TRUE(Enabled(document, kStopTranslation));
    // Stops waiting as soon as the first sentence is done, so that the stop command meets a
    // request with work left. Waiting for the whole request would leave nothing to stop.
    ASSERT_TRUE(IdleUntil(document, [&] { return !Sentence(document, 0).NeedsTranslation(); }));
    Execute(document, kStopTranslation);
    EXPECT_FALSE(document->IsTranslationPending());
    EXPECT_EQ(document->GetTranslator(), nullptr);
    EXPECT_FALSE(Enabled(document, kStopTranslation));
    EXPECT_TRUE(Enabled(document, kTranslateAll)) << "sentences remain";
}

TEST_F(DocumentCommands, TranslatingRefusesWithoutSelectionOrInTheErrorState) {
    TranslatorAssistantDoc* document = FiveSentences();
    EXPECT_THROW(document->OnTranslateSelection(), NoAcceptableSelectionForThatOperation);
    EXPECT_FALSE(document->IsTranslationPending());
    // Idle work has to use the engine to check this sentence's end; with the take-over made to
    // fail, that puts the document into the error state.
    Sentence(document, 0).SetNeedsEndCheck(true);
    SetTakeOverFailureForTesting(E_FAIL);
    ASSERT_TRUE(IdleUntil(document, [&] { return document->IsInEngineErrorState(); }));
    // The cause is removed but the state stays. The throws below therefore come from the state
    // itself, and the valid selection rules out the exception for a missing one.
    SetTakeOverFailureForTesting(S_OK);
    ViewOf(document)->selection = {ViewSelection::kSource, 0, 0, 1, 1};
    EXPECT_THROW(document->OnTranslateSelection(),
                 TranslatorAssistantDoc::EngineInErrorStateException);
    EXPECT_THROW(document->OnTranslateAll(), TranslatorAssistantDoc::EngineInErrorStateException);
}

TEST_F(DocumentCommands, BookmarksAreSetAndVisitedInCircles) {
    TranslatorAssistantDoc* document = FiveSentences();
    document->SetModifiedFlag(false);
    RecordingView* view = ViewOf(document);
    view->selection = {ViewSelection::kSource, 1, -1, -1, 2};
    Execute(document, kAddBookmark);
    EXPECT_EQ(Bookmarked(document), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(document->IsModified());
    // From {1, 2}, removing at 2 leaves {1}, and adding at 4 gives {1, 4}, the pair the cases
    // below walk through.
    view->selection = {ViewSelection::kSource, 2, 0, 0, 1};
    Execute(document, kRemoveBookmark);
    view->selection = {ViewSelection::kSource, 4, 0, 0, 1};
    Execute(document, kAddBookmark);
    ASSERT_EQ(Bookmarked(document), (std::vector<int32_t>{1, 4}));

    struct Case {
        const char* name;
        UINT id;
        int32_t from;
        int32_t shown;
    };
    // With bookmarks 1 and 4, Next from 4 finds none after it and starts over at 1, and Previous
    // from 1 goes round to 4. List items go by position instead: kFirstBookmarkItem + 1 shows the
    // second bookmark, 4, wherever the selection is.
    const Case cases[] = {
        {"NextWrapsToTheFirst", kNextBookmark, 4, 1},
        {"Next", kNextBookmark, 1, 4},
        {"NextFromBetween", kNextBookmark, 2, 4},
        {"PreviousWrapsToTheLast", kPreviousBookmark, 1, 4},
        {"Previous", kPreviousBookmark, 3, 1},
        {"SecondInTheList", kFirstBookmarkItem + 1, 0, 4},
        {"FirstInTheList", kFirstBookmarkItem, 3, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The same view serves all cases and keeps adding to its record.
        view->shownSentences.clear();
        view->selection = {ViewSelection::kSource, test.from, 0, 0, 1};
        Execute(document, test.id);
        EXPECT_EQ(view->shownSentences, std::vector<int32_t>{test.shown});
    }
    Execute(document, kRemoveAllBookmarks);
    EXPECT_TRUE(Bookmarked(document).empty());
}

TEST_F(DocumentCommands, SentenceEndsAreSetRemovedAndRechecked) {
    struct Case {
        const char* name;
        UINT id;
        ViewSelection selection;
        std::vector<int32_t> locked;
        // Answers to the questions asked, in order. Their number is also the number of dialogs
        // expected, so a question too many or too few fails.
        std::vector<int> answers;
        Texts sources;
        // The sentence that gets a manual end and needs translation; -1 none.
        int32_t manual;
    };
    const Texts five{u"Good dog. ", u"Bad cat. ", u"Good bird. ", u"Bad dog. ", u"Good cat."};
    // A caret splits: at 4 in "Bad cat. " it gives "Bad " and "cat. ". A range joins, so 1 to 3
    // become one sentence. Locked sentences are asked about one by one; in the restoring case 1 is
    // agreed to and 2 refused, so 3 is not asked about, 1 ends up locked again and the text stays
    // as it was.
    const Case cases[] = {
        {"SetEndSplits",
         kSetEnd,
         {ViewSelection::kSource, 1, 4, 4, 1},
         {},
         {},
         {u"Good dog. ", u"Bad ", u"cat. ", u"Good bird. ", u"Bad dog. ", u"Good cat."},
         1},
        {"SetEndJoins",
         kSetEnd,
         {ViewSelection::kSource, 1, -1, -1, 3},
         {},
         {},
         {u"Good dog. ", u"Bad cat. Good bird. Bad dog. ", u"Good cat."},
         1},
        {"SetEndUnlocksWhenAllowed",
         kSetEnd,
         {ViewSelection::kSource, 1, -1, -1, 2},
         {1, 2},
         {IDOK, IDOK},
         {u"Good dog. ", u"Bad cat. Good bird. ", u"Bad dog. ", u"Good cat."},
         1},
        {"SetEndKeptLockedRestoresTheEarlierOnes",
         kSetEnd,
         {ViewSelection::kSource, 1, -1, -1, 3},
         {1, 2, 3},
         {IDOK, IDCANCEL},
         five,
         -1},
        {"RemoveEndJoinsWithTheNext",
         kRemoveEnd,
         {ViewSelection::kSource, 1, 9, 9, 1},
         {},
         {},
         {u"Good dog. ", u"Bad cat. Good bird. ", u"Bad dog. ", u"Good cat."},
         1},
        {"RemoveEndKeepsALockedNext",
         kRemoveEnd,
         {ViewSelection::kSource, 1, 9, 9, 1},
         {2},
         {IDCANCEL},
         five,
         -1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TranslatorAssistantDoc* document = FiveSentences();
        for (int32_t index : test.locked)
            Sentence(document, index).SetLocked(true);
        ViewOf(document)->selection = test.selection;
        DialogDriver dialogs;
        for (int answer : test.answers)
            dialogs.Answer({answer});
        Execute(document, test.id);
        EXPECT_EQ(dialogs.Seen().size(), test.answers.size());
        EXPECT_EQ(SourceSentences(document), test.sources);
        if (test.manual >= 0) {
            EXPECT_TRUE(Sentence(document, test.manual).HasManualEnd());
            EXPECT_TRUE(Sentence(document, test.manual).NeedsTranslation());
        } else {
            for (int32_t index : test.locked)
                EXPECT_TRUE(Sentence(document, index).IsLocked()) << index;
        }
        CloseAll();
    }
}

TEST_F(DocumentCommands, RecheckAsksBeforeDroppingAManualEnd) {
    struct Case {
        const char* name;
        std::vector<int> answers;
        std::vector<bool> manual;
        std::vector<bool> needsCheck;
    };
    // Cancelling ends the command but takes nothing back: in the second case sentence 1 has
    // already lost its manual end and waits for a check, while 2 keeps its own. This differs from
    // setting an end, where a refusal restores the earlier locks.
    const Case cases[] = {
        {"CancelledAtTheFirst", {IDCANCEL}, {true, true}, {false, false}},
        {"CancelledAtTheSecond", {IDOK, IDCANCEL}, {false, true}, {true, false}},
        {"Agreed", {IDOK, IDOK}, {false, false}, {true, true}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TranslatorAssistantDoc* document = FiveSentences();
        Sentence(document, 1).SetManualEnd(true);
        Sentence(document, 2).SetManualEnd(true);
        ViewOf(document)->selection = {ViewSelection::kSource, 1, -1, -1, 2};
        DialogDriver dialogs;
        for (int answer : test.answers)
            dialogs.Answer({answer});
        Execute(document, kRecheckEnd);
        EXPECT_EQ(dialogs.Seen().size(), test.answers.size());
        EXPECT_EQ((std::vector<bool>{Sentence(document, 1).HasManualEnd(),
                                     Sentence(document, 2).HasManualEnd()}),
                  test.manual);
        EXPECT_EQ((std::vector<bool>{Sentence(document, 1).NeedsEndCheck(),
                                     Sentence(document, 2).NeedsEndCheck()}),
                  test.needsCheck);
        CloseAll();
    }
}

TEST_F(DocumentCommands, ExportWritesHTMLOrUnicodeTextByTheExtension) {
    TempDir folder;
    struct Case {
        const char* file;
        std::string starts;
    };
    // The extension decides, in either letter case. The text form is UTF-16, low byte first, with
    // its mark in front. The ten bytes are the mark and "Good"; the length is given because the
    // literal holds zero bytes, at the first of which the string would otherwise end.
    const Case cases[] = {
        {"pairs.HTML", "<html>\r\n"},
        {"pairs.htm", "<html>\r\n"},
        {"pairs.txt", std::string("\xFF\xFEG\0o\0o\0d\0", 10)},
    };
    TranslatorAssistantDoc* document = FiveSentences();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.file);
        document->ExportTo((folder / test.file).string());
        EXPECT_EQ(ReadFile(folder / test.file).substr(0, test.starts.size()), test.starts);
    }
}

TEST_F(DocumentCommands, RevertNeedsASavedFile) {
    TranslatorAssistantDoc* document = FiveSentences();
    document->SetModifiedFlag(true);
    DialogDriver dialogs;
    // The document has no path, so there is nothing to go back to: the command is taken but does
    // nothing, without a question, and keeps the sentences and the modified flag.
    Execute(document, kRevert);
    EXPECT_TRUE(dialogs.Seen().empty());
    EXPECT_EQ(document->GetSentenceDatabase().GetSentenceCount(), 5);
    EXPECT_TRUE(document->IsModified());
}

// The quick translation window and the dictionary browser are programs of
// their own; here the quick translation window's stand-in serves both.
class DocumentHandOvers : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        ForgetAppletCalls();
        ASSERT_TRUE(RegisterAppletStandIn(AppletStandIn::Snapra));
        // The window stays open while the test runs, as a user leaves it.
        ASSERT_EQ(CoCreateInstance(CLSID_SnapraApplication, nullptr, CLSCTX_LOCAL_SERVER,
                                   IID_IUnknown, openWindow_.putVoid()),
                  S_OK);
    }
    // The reference goes first, since it keeps the program running, then the program's bus name
    // must vanish before the class is unregistered. The browser's ProgID is deleted after every
    // test, though only some write it.
    void TearDown() override {
        // Its program ends once the window is let go; the next test starts a
        // new one.
        openWindow_.reset();
        EXPECT_TRUE(WaitFor([] {
            return !QDBusConnection::sessionBus().interface()->isServiceRegistered(
                ClassBusName(CLSID_SnapraApplication));
        }));
        UnregisterAppletStandIn(AppletStandIn::Snapra);
        ClassesRoot::DeleteTree(std::u16string(kDictionaryBrowserProgId));
        ForgetAppletCalls();
        DocumentTest::TearDown();
    }
    static std::vector<AppletCall> Calls() { return RecordedAppletCalls(AppletStandIn::Snapra); }

private:
    ComPtr<IUnknown> openWindow_;
};

TEST_F(DocumentHandOvers, BackTranslationSendsTheSelectedTranslationWithTheReversedPair) {
    TranslatorAssistantDoc* document = FiveSentences();
    ViewOf(document)->selection = {ViewSelection::kTranslation, 1, -1, -1, 2};
    Execute(document, kShowBackTrans);
    std::vector<AppletCall> calls = Calls();
    // One hand-over records two calls: the text with its pair, then the request for the window's
    // handle. The document's own pair is English to Japanese and is sent turned round; the texts
    // of the two sentences are joined with nothing between.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], (AppletCall{u"Command", 0, u"訳1訳2", u"Japanese to English"}));
    EXPECT_EQ(calls[1].method, u"GetHwnd");

    // A second time replaces the text.
    ViewOf(document)->selection = {ViewSelection::kTranslation, 4, 0, 1, 1};
    Execute(document, kShowBackTrans);
    calls = Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[2], (AppletCall{u"Command", 0, u"訳4", u"Japanese to English"}));
}

TEST_F(DocumentHandOvers, FailuresOfTheHandOversReachTheUser) {
    TranslatorAssistantDoc* document = FiveSentences();
    ViewOf(document)->selection = {ViewSelection::kTranslation, 1, 0, 1, 1};
    // Three failures in turn: the program answers with an error, its class is no longer
    // registered, and a ProgID leads to a class that no program serves. Each has an exception type
    // of its own, so the causes stay apart.
    ScriptAppletResult(AppletStandIn::Snapra, u"Command", E_FAIL);
    EXPECT_THROW(document->OnShowBackTrans(), int32_t);
    ASSERT_TRUE(UnregisterAppletStandIn(AppletStandIn::Snapra));
    EXPECT_THROW(document->OnShowBackTrans(), AppletCreationError_CannotBeFound);
    // The browser's ProgID names a class nobody serves.
    ASSERT_EQ(ClassesRoot::WriteDefault(std::u16string(kDictionaryBrowserProgId) + u"\\CLSID",
                                        u"{0BADC1A5-0000-4000-8000-000000000000}"),
              ERROR_SUCCESS);
    EXPECT_THROW(document->OnLookUp(), AppletCreationError_CannotBeStarted);
}

TEST_F(DocumentHandOvers, LookUpSendsTheWordAndThePairToTheDictionaryBrowser) {
    ASSERT_EQ(ClassesRoot::WriteDefault(std::u16string(kDictionaryBrowserProgId) + u"\\CLSID",
                                        GuidToString(CLSID_SnapraApplication)),
              ERROR_SUCCESS);
    TranslatorAssistantDoc* document = FiveSentences();
    RecordingView* view = ViewOf(document);
    view->selection = {ViewSelection::kSource, 2, 1, 1, 1};
    view->selectedText = u"bird";
    Execute(document, kLookUp);
    EXPECT_EQ(view->textRequests, (std::vector<std::pair<int32_t, bool>>{{0, true}}));
    // Unlike the back translation, the look-up keeps the pair's direction and does not ask for a
    // window handle: one Command is all that is recorded.
    EXPECT_EQ(Calls(), (std::vector<AppletCall>{{u"Command", 0, u"bird", u"English to Japanese"}}));
}

TEST_F(DocumentHandOvers, TheLinkSendsAtMostItsLimitAndNothingEmpty) {
    struct Case {
        const char* name;
        std::u16string text;
        std::u16string pair;
        std::optional<std::u16string> sent;
    };
    // Ten characters over the limit; what is sent has to be the first kMaxText of them.
    const std::u16string longText(BackTransLink::kMaxText + 10, u'字');
    const Case cases[] = {
        {"Long", longText, u"Japanese to English", longText.substr(0, BackTransLink::kMaxText)},
        {"NoText", u"", u"Japanese to English", std::nullopt},
        {"NoPair", u"訳", u"", std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ForgetAppletCalls();
        BackTransLink::Get()->SetEnginePair(test.pair);
        BackTransLink::Get()->SetText(test.text);
        BackTransLink::Get()->Send();
        BackTransLink::Free();
        const std::vector<AppletCall> calls = Calls();
        if (!test.sent) {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls[0].text, test.sent);
    }
}

} // namespace
