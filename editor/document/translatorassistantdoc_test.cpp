// The document's background scheduling against the registered stand-in
// engine: scanning once typing paused (right across the wrap of the tick
// count), feeding the scanner, taking translations in, translating a
// request to its last sentence, and the error state.

#include "editor/document/documenttesting.h"

#include "editor/document/textedittime.h"
#include "editor/document/workerthread.h"
#include "framework/appbase.h"
#include "framework/apptesting.h"
#include "platform/win/tickcount.h"

#include <algorithm>
#include <functional>

namespace {

using Texts = std::vector<std::u16string>;

// One sentence of `words` words and its end.
std::u16string LongSentence(int words) {
    // Each round adds nine characters and the end adds five, so 500 gives 9 * 500 + 5 = 4505. The
    // only full stop is the last one, and the space after it lets copies be joined into separate
    // sentences.
    std::u16string sentence;
    for (int word = 0; word < words; ++word)
        sentence += u"good dog ";
    return sentence + u"now. ";
}

// Tests drive the document in one of two ways: `IdleUntil` gives it turns until something holds,
// while `TurnOnceReady` holds its turns back until the worker has got somewhere. The tick count is
// the fixture's `now`, so the typing pause passes only when a test moves `now` or the time of the
// last edit.
class DocumentScheduling : public DocumentTest {
protected:
    // A new document of more sentences than the worker is handed at once,
    // several times over, each needing a translation, all of them requested.
    TranslatorAssistantDoc* RequestLongTranslation() {
        // A multiple of the lead, so that the request cannot be handed over in one go and has to
        // be topped up.
        std::u16string text;
        for (size_t count = 0; count < 4 * TranslatorAssistantDoc::kSentencesAhead; ++count)
            text += u"Good dog. ";
        return RequestAll(text);
    }

    // A new document of `text`, its sentence ends found, each sentence
    // needing a translation, all of them requested.
    TranslatorAssistantDoc* RequestAll(const std::u16string& text) {
        TranslatorAssistantDoc* document = NewDocument();
        SetSource(document, text);
        // The ends must be found before the request, as the sentences to be marked do not exist
        // until the scan has split the text.
        EXPECT_TRUE(ScanToTheEnd(document));
        RequestEveryTranslation(document);
        return document;
    }

    // Waits until `ready` with the loop turning but without the document's
    // idle task, which would take results and feed the worker, then gives
    // the document one turn; false when `ready` never held.
    static bool TurnOnceReady(TranslatorAssistantDoc* document,
                              const std::function<bool()>& ready) {
        // The program's idle processing would otherwise run the document's task during the wait,
        // and the test could not tell which turn did the work.
        AppBase& app = *AppBase::Instance();
        app.RemoveIdleTask(document);
        const bool held = WaitFor(ready);
        // Put back whether or not `ready` held, so that a failed wait does not leave the document
        // without its idle turns.
        app.AddIdleTask(document);
        if (held)
            document->DoIdleWork();
        return held;
    }
};

TEST_F(DocumentScheduling, ScanningWaitsUntilTypingPausedAcrossTheWrap) {
    struct Case {
        const char* name;
        DWORD lastEdit;
    };
    // Each case reaches the end of the pause differently. From 0xFFFFFF00 the count wraps after
    // 256 ms, so 250 ms are checked before the wrap and 499 ms after it. 0xFFFFFE0C is 500 below
    // the wrap, so the scan falls due at exactly 0. An edit at 0 is a real time and must not pass
    // for no edit.
    for (const Case& test : {Case{"Plain", 1000000}, Case{"WrapInTheWait", 0xFFFFFF00},
                             Case{"DueRightAtTheWrap", 0xFFFFFE0C}, Case{"EditAtZero", 0}}) {
        SCOPED_TRACE(test.name);
        TranslatorAssistantDoc* document = NewDocument();
        SetSource(document, u"Good dog. Bad cat.");
        // Set after the text goes in, so that this time and not that of the insertion is the one
        // waited on.
        SetLastTextEditTime(test.lastEdit);
        for (DWORD waited : {0u, 1u, 250u, 499u}) {
            // Unsigned addition wraps just as the tick count does: 0xFFFFFF00 + 499 gives 0xF3.
            now = test.lastEdit + waited;
            EXPECT_FALSE(document->DoIdleWork()) << "waiting asks for no more idle time";
            EXPECT_FALSE(document->GetScanner()) << waited << " ms after the edit";
        }
        // The pause is over at 500 ms exactly, one more than the last wait refused above.
        now = test.lastEdit + 500;
        document->DoIdleWork();
        EXPECT_TRUE(document->GetScanner()) << "500 ms after the edit";
        EXPECT_TRUE(ScanToTheEnd(document));
        CloseAll();
    }
}

TEST_F(DocumentScheduling, AnEditLongBeforeTheWrapDoesNotHoldScanningBack) {
    // An edit shortly before the tick count wraps, and the idle call after it.
    SetLastTextEditTime(0xFFFFFE00);
    // The time passed is 0x200 up to the wrap and 0x100 after it, 768 ms in all and more than the
    // pause. Comparing the two counts directly would put the edit in the future and hold the scan
    // back.
    now = 0x100;
    TranslatorAssistantDoc* document = NewDocument();
    ChunkedArrayTextStore& store = document->GetSentenceDatabase().GetSrcTextStore();
    // Goes straight into the store, so that the edit time set at the start is still the one that
    // counts.
    store.Replace(0, 0, u"Good dog.");
    document->DoIdleWork();
    EXPECT_TRUE(document->GetScanner());
    EXPECT_TRUE(ScanToTheEnd(document));
}

TEST_F(DocumentScheduling, IdleProcessingComesBackWhenThePauseIsOver) {
    // Takes the fixture's fixed clock away. The pause has to run in real time here, because
    // nothing in the test moves it on.
    SetTickCountSource({});
    TranslatorAssistantDoc* document = NewDocument();
    document->GetSentenceDatabase().GetSrcTextStore().Replace(0, 0, u"Good dog.");
    SetLastTextEditTime(GetTickCount());
    // Only the program's own idle processing runs the document's task.
    EXPECT_TRUE(WaitFor([&] { return document->GetScanner() != nullptr; }));
    // `TickDifference` keeps this right if the count wraps during the wait. The scan may start
    // later than the pause, never earlier.
    EXPECT_GE(TickDifference(GetTickCount(), GetLastTextEditTime()),
              TranslatorAssistantDoc::kTypingPauseMs);
}

TEST_F(DocumentScheduling, AScanSplitsTheSourceIntoSentences) {
    TranslatorAssistantDoc* document = NewDocument();
    SetSource(document, u"Good dog. Bad cat. Nice bird.");
    ASSERT_TRUE(ScanToTheEnd(document));
    // The space after a full stop belongs to the sentence before it; the last sentence has none.
    EXPECT_EQ(SourceSentences(document), (Texts{u"Good dog. ", u"Bad cat. ", u"Nice bird."}));
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(document->GetBackgroundStatusText(), "Idle");
}

TEST_F(DocumentScheduling, TheScannerIsFedSentenceBySentenceUpToAFixedEnd) {
    // The same text and cuts, with and without a lock on the third sentence.
    struct Case {
        const char* name;
        bool lockThird;
        Texts expected;
    };
    for (const Case& test :
         {Case{"Free", false, {u"Good dog. ", u"Bad cat. ", u"Nice bird."}},
          Case{"LockedThird", true, {u"Good dog. ", u"Bad ", u"cat. Nice bird."}}}) {
        SCOPED_TRACE(test.name);
        TranslatorAssistantDoc* document = NewDocument();
        SetSource(document, u"Good dog. Bad cat. Nice bird.");
        SentenceDatabase& database = document->GetSentenceDatabase();
        // Sentences that end inside the engine's sentences: the scanner
        // asks for more text.
        database.SplitAtSource(5);
        database.SplitAtSource(15);
        // The starting point: three sentences whose borders lie inside the engine's own, so that
        // it cannot finish one from the text of a single sentence.
        ASSERT_EQ(SourceSentences(document), (Texts{u"Good ", u"dog. Bad ", u"cat. Nice bird."}));
        // A locked sentence keeps its start and its text. "Bad " therefore has to end where the
        // lock begins, although the engine's sentence goes on, and "cat. Nice bird." stays in one
        // piece.
        if (test.lockThird)
            database.GetSentence(2).SetLocked(true);
        // The locked sentence is marked too, which shows that the lock wins over the mark.
        for (int32_t index = 0; index < database.GetSentenceCount(); ++index)
            database.GetSentence(index).SetNeedsEndCheck(true);
        ASSERT_TRUE(ScanToTheEnd(document));
        EXPECT_EQ(SourceSentences(document), test.expected);
        CloseAll();
    }
}

TEST_F(DocumentScheduling, AnEditDiscardsTheRunningScan) {
    TranslatorAssistantDoc* document = NewDocument();
    SetSource(document, u"Good dog. Bad cat.");
    // Starts the scan and stops there, so the edit below meets a scanner that holds the old text.
    document->DoIdleWork();
    ASSERT_TRUE(document->GetScanner());
    ChunkedArrayTextStore& store = document->GetSentenceDatabase().GetSrcTextStore();
    store.Replace(0, 0, u"A ");
    // Gone at once, before any idle turn: its ends were found for text that has since moved.
    EXPECT_FALSE(document->GetScanner());
    // Backdates the edit instead of moving `now`, so that the next turn may scan again right away.
    SetLastTextEditTime(now - TranslatorAssistantDoc::kTypingPauseMs);
    ASSERT_TRUE(ScanToTheEnd(document));
    EXPECT_EQ(SourceSentences(document), (Texts{u"A Good dog. ", u"Bad cat."}));
}

TEST_F(DocumentScheduling, ASplitWhileFoundEndsAreAppliedHasTheRestFoundAgain) {
    TranslatorAssistantDoc* document = NewDocument();
    std::u16string text;
    // Makes 40000 sentences, enough that their ends cannot all go in within one turn.
    for (int pair = 0; pair < 20000; ++pair)
        text += u"Good dog. Bad cat. ";
    SetSource(document, text);
    SentenceDatabase& database = document->GetSentenceDatabase();
    // The found ends go in a piece per idle turn: the first pieces are in.
    ASSERT_TRUE(IdleUntil(document, [&] { return database.GetSentenceCount() > 1; }));
    // The test needs a scanner with ends still to be applied; without one the split would
    // interrupt nothing.
    ASSERT_TRUE(document->GetScanner()) << "every piece went in at once";
    // Cuts the first sentence after "Good ", which shifts the index of every sentence behind it by
    // one while ends are still outstanding.
    database.SplitAtSource(5);
    EXPECT_FALSE(document->GetScanner());
    SetLastTextEditTime(now - TranslatorAssistantDoc::kTypingPauseMs);
    ASSERT_TRUE(ScanToTheEnd(document));
    const Texts sentences = SourceSentences(document);
    // The 40000 sentences of the text and the one added by the split.
    ASSERT_EQ(sentences.size(), 40001u);
    EXPECT_EQ(sentences[0], u"Good ");
    EXPECT_EQ(sentences[1], u"dog. ");
    // Counted rather than checked one by one, so that a shift gives one failure and not thousands.
    // After the split the even indexes from 2 on hold "Bad cat. " and the odd ones "Good dog. ".
    size_t misplaced = 0;
    for (size_t index = 2; index < sentences.size(); ++index)
        misplaced += sentences[index] != (index % 2 == 0 ? u"Bad cat. " : u"Good dog. ");
    EXPECT_EQ(misplaced, 0u);
}

TEST_F(DocumentScheduling, ATranslationIsTakenIntoItsSentence) {
    TranslatorAssistantDoc* document = NewDocument();
    SetSource(document, u"Good dog. Bad cat.");
    ASSERT_TRUE(ScanToTheEnd(document));
    // The flag decides whether a sentence is translated; the request only names the range to look
    // through.
    document->GetSentenceDatabase().GetSentence(0).SetNeedsTranslation(true);
    document->RequestTranslation(0, 0);
    EXPECT_EQ(document->GetBackgroundStatusText(), "Translating");
    // Waits for both: the request has to be over and its translator gone before the sentence and
    // the status are read.
    ASSERT_TRUE(IdleUntil(
        document, [&] { return !document->IsTranslationPending() && !document->GetTranslator(); }));
    const SentenceInfo& sentence = document->GetSentenceDatabase().GetSentence(0);
    EXPECT_EQ(sentence.GetTrgText(), u"良い犬。");
    EXPECT_TRUE(sentence.IsTranslatedByMachine());
    EXPECT_FALSE(sentence.NeedsTranslation());
    const std::vector<WordAlignmentRecord> records = sentence.GetWordRecords();
    ASSERT_FALSE(records.empty());
    // The engine's dictionary numbers became the document's.
    std::string name;
    for (const WordAlignmentRecord& record : records) {
        // A record without a dictionary has no number to look up.
        if (record.GetDictID() != kNoDictionaryID) {
            EXPECT_TRUE(
                document->GetDictionaryNames().FindByID(int32_t(record.GetDictID()), &name));
        }
    }
    EXPECT_EQ(document->GetBackgroundStatusText(), "Idle");
}

TEST_F(DocumentScheduling, ARequestIsTranslatedSentenceBySentenceToItsLastIndex) {
    // `last` is the index of the last sentence to translate, itself included.
    struct Case {
        const char* name;
        const char* profile;
        int32_t last;
        Texts expected;
    };
    const Texts all{u"良い犬。", u"悪い猫。", u"良い鳥。"};
    for (const Case& test :
         {Case{"All", "", TranslatorAssistantDoc::kLastSentence, all},
          Case{"AllWithContexts", "needsContext", TranslatorAssistantDoc::kLastSentence, all},
          Case{"UpToTheSecond", "", 1, {all[0], all[1], u""}}}) {
        SCOPED_TRACE(test.name);
        TranslatorAssistantDoc* document = NewDocument();
        {
            // The profile has to be in force when the engine is created, so `GetEngine` is called
            // inside this block. The profile ends with the block and the engine goes on being
            // used.
            ScopedStandInProfile profile(test.profile);
            document->GetEngine();
        }
        SetSource(document, u"Good dog. Bad cat. Good bird.");
        ASSERT_TRUE(ScanToTheEnd(document));
        SentenceDatabase& database = document->GetSentenceDatabase();
        // Every sentence is marked, the third too. That it stays empty in the last case is thus
        // due to the end of the request and not to a missing mark.
        for (int32_t index = 0; index < database.GetSentenceCount(); ++index)
            database.GetSentence(index).SetNeedsTranslation(true);
        document->RequestTranslation(0, test.last);
        ASSERT_TRUE(IdleUntil(document, [&] { return !document->IsTranslationPending(); }));
        EXPECT_EQ(TranslatedSentences(document), test.expected);
        EXPECT_FALSE(document->GetTranslator());
        CloseAll();
    }
}

TEST_F(DocumentScheduling, ALongRequestKeepsTheWorkerToppedUpWithinItsShare) {
    TranslatorAssistantDoc* document = RequestLongTranslation();
    SentenceDatabase& database = document->GetSentenceDatabase();
    // The largest number seen at any check. The condition below runs again and again while the
    // request is worked on, so it doubles as the place to sample.
    size_t mostWaiting = 0;
    ASSERT_TRUE(IdleUntil(document, [&] {
        // There is no translator before the first sentence is handed over and after the last
        // result is taken.
        if (const BackgroundTranslator* translator = document->GetTranslator())
            mostWaiting = std::max(mostWaiting, translator->SentencesWaiting());
        return !document->IsTranslationPending();
    }));
    EXPECT_LE(mostWaiting, TranslatorAssistantDoc::kSentencesAhead);
    EXPECT_EQ(TranslatedSentences(document),
              Texts(size_t(database.GetSentenceCount()), u"良い犬。"));
    CloseAll();
}

TEST_F(DocumentScheduling, EachTurnTopsTheWorkerUpToItsShareHoweverFarItRan) {
    TranslatorAssistantDoc* document = RequestLongTranslation();
    SentenceDatabase& database = document->GetSentenceDatabase();
    // Once this index has been handed over there is nothing left to feed, and a small lead is no
    // longer a shortfall.
    const int32_t last = database.GetSentenceCount() - 1;
    constexpr size_t kPiece = TranslatorAssistantDoc::kSentencesPerFeed;
    // The turns come only after the worker began several pieces, as behind
    // a busy window, and also while its results are put off.
    size_t turnsShort = 0;
    ASSERT_TRUE(IdleUntil(document, [&] { return document->GetTranslator() != nullptr; }));
    while (const BackgroundTranslator* translator = document->GetTranslator()) {
        // Looked at right after a turn. Feeding just one piece a turn would show here, since the
        // worker is let through at least three between turns.
        if (translator->LastSentenceIndex() < last &&
            translator->SentencesLeft() + kPiece <= TranslatorAssistantDoc::kSentencesAhead)
            ++turnsShort;
        // A turn right after one finds few results and puts the next off.
        document->DoIdleWork();
        // The turn may have taken the last result and ended the translator, so this is asked
        // before the pointer is used again.
        if (!document->GetTranslator())
            break;
        const size_t waiting = translator->SentencesWaiting();
        ASSERT_TRUE(TurnOnceReady(document, [&] {
            // The sentences still waiting, not the fixture's tick count of the same name. Reaching
            // 0 also ends the wait, for when fewer than three pieces are left.
            const size_t now = translator->SentencesWaiting();
            return now == 0 || now + 3 * kPiece <= waiting;
        }));
    }
    EXPECT_EQ(turnsShort, 0u);
    ASSERT_TRUE(IdleUntil(document, [&] { return !document->IsTranslationPending(); }));
    EXPECT_EQ(TranslatedSentences(document),
              Texts(size_t(database.GetSentenceCount()), u"良い犬。"));
    CloseAll();
}

TEST_F(DocumentScheduling, ALeadOfLongSentencesStaysWithinItsCharacters) {
    // 4505 characters, so that the bound on characters comes into play with few sentences.
    const std::u16string sentence = LongSentence(500);
    std::u16string text;
    // Three times the bound, so that the text cannot be handed over all at once.
    while (text.size() < 3 * TranslatorAssistantDoc::kCharactersAhead)
        text += sentence;
    TranslatorAssistantDoc* document = RequestAll(text);
    SentenceDatabase& database = document->GetSentenceDatabase();
    // Waiting for the worker after each turn: at most one sentence past the
    // bound, however far behind the results are taken.
    size_t mostWaiting = 0;
    ASSERT_TRUE(IdleUntil(document, [&] {
        const BackgroundTranslator* translator = document->GetTranslator();
        // Below zero when nothing waits, or when there is no translator to ask; such moments are
        // not measured.
        const int32_t first = translator ? translator->FirstWaitingIndex() : -1;
        if (first >= 0)
            mostWaiting = std::max(
                mostWaiting, database.GetSentence(translator->LastSentenceIndex()).GetSrcEnd() -
                                 database.GetSentence(first).GetSrcStart());
        return !document->IsTranslationPending();
    }));
    // Guards the check below, which would hold without meaning if nothing had ever been measured.
    EXPECT_GT(mostWaiting, 0u);
    // A sentence cannot be handed over in part, so the one that crosses the bound may stick out by
    // its whole length.
    EXPECT_LE(mostWaiting, TranslatorAssistantDoc::kCharactersAhead + sentence.size());
    // The sentence count is the answer when no sentence from the given index on needs a
    // translation.
    EXPECT_EQ(database.NextSentenceNeedingTranslation(0), database.GetSentenceCount());
    CloseAll();
}

TEST_F(DocumentScheduling, TheTurnThatWritesTheLastResultEndsTheRequest) {
    for (const auto& [name, text] :
         {std::pair{"OneSentence", u"Good dog."},
          std::pair{"ThreeSentences", u"Good dog. Bad cat. Good bird."}}) {
        SCOPED_TRACE(name);
        TranslatorAssistantDoc* document = RequestAll(text);
        SentenceDatabase& database = document->GetSentenceDatabase();
        ASSERT_TRUE(IdleUntil(document, [&] { return document->GetTranslator() != nullptr; }));
        // Each turn once the next result is there, until one takes the last.
        while (const BackgroundTranslator* translator = document->GetTranslator())
            ASSERT_TRUE(TurnOnceReady(document, [&] {
                // A translator that is no longer running has a result to take, so each turn finds
                // one and none is spent waiting.
                return translator->GetState() != BackgroundTranslator::kRunning;
            }));
        // Checked with no further turn: the turn that removed the translator must have ended the
        // request as well, instead of leaving that to the next.
        EXPECT_FALSE(document->IsTranslationPending());
        EXPECT_EQ(database.NextSentenceNeedingTranslation(0), database.GetSentenceCount());
        CloseAll();
    }
}

TEST_F(DocumentScheduling, ResultsAreTakenAsTheyComeOnceTheWorkerHasNothingLeftToBegin) {
    // The worker's one sentence is long, so that the document looks while it
    // runs, finds no result and would wait a moment before it looks again;
    // those after it use their source as translation and are ready with it.
    std::u16string text = LongSentence(2000);
    const Texts sources{u"Bad cat. ", u"Nice bird. ", u"Good dog."};
    for (const std::u16string& source : sources)
        text += source;
    TranslatorAssistantDoc* document = NewDocument();
    SetSource(document, text);
    ASSERT_TRUE(ScanToTheEnd(document));
    SentenceDatabase& database = document->GetSentenceDatabase();
    ASSERT_EQ(database.GetSentenceCount(), 4);
    for (int32_t index = 0; index < database.GetSentenceCount(); ++index) {
        database.GetSentence(index).SetNeedsTranslation(true);
        // Sentences 1 to 3 need no engine work, so their results follow the long one almost at
        // once.
        database.GetSentence(index).SetUseSourceAsTranslation(index > 0);
    }
    document->RequestTranslation(0, TranslatorAssistantDoc::kLastSentence);
    ASSERT_TRUE(IdleUntil(document, [&] { return document->GetTranslator() != nullptr; }));
    // This turn finds the long sentence unfinished, which is what would make the document put its
    // next look off.
    document->DoIdleWork();
    // Each result as it comes, in turns closer together than the pause: the
    // worker may hand the last ones over a moment after the first.
    for (int turn = 0; turn < 4; ++turn) {
        const BackgroundTranslator* translator = document->GetTranslator();
        if (!translator)
            break;
        // A worker that has yet to begin a sentence would rightly be given the pause.
        ASSERT_TRUE(TurnOnceReady(document, [&] {
            // A result is there and no sentence is left to begin. Only then must the document take
            // results without waiting.
            return translator->GetState() != BackgroundTranslator::kRunning &&
                   translator->SentencesWaiting() == 0;
        }));
    }
    EXPECT_FALSE(document->GetTranslator()) << "the last results wait";
    const Texts translated = TranslatedSentences(document);
    // The engine's text for the long sentence does not matter here, only that it arrived. The
    // others must equal their sources, spaces included.
    EXPECT_FALSE(translated[0].empty());
    EXPECT_EQ(Texts(translated.begin() + 1, translated.end()), sources);
    CloseAll();
}

TEST_F(DocumentScheduling, EditingTheSentenceBeingTranslatedStopsItsTranslation) {
    TranslatorAssistantDoc* document = NewDocument();
    SetSource(document, u"Good dog. Bad cat.");
    ASSERT_TRUE(ScanToTheEnd(document));
    SentenceDatabase& database = document->GetSentenceDatabase();
    database.GetSentence(0).SetNeedsTranslation(true);
    database.GetSentence(1).SetNeedsTranslation(true);
    document->RequestTranslation(0, TranslatorAssistantDoc::kLastSentence);
    ASSERT_TRUE(IdleUntil(document, [&] { return document->GetTranslator() != nullptr; }));
    // Makes sure that the edit below hits the sentence being worked on and not one still waiting.
    ASSERT_EQ(document->GetTranslator()->GetSentenceIndex(), 0);
    database.GetSrcTextStore().Replace(0, 4, u"Bad");
    // Dropped by the edit itself, so a result made from the old text can no longer be taken.
    EXPECT_FALSE(document->GetTranslator());
    EXPECT_TRUE(database.GetSentence(0).GetTrgText().empty()) << "nothing was stored";
    // The request goes on once the edited sentence is scanned again.
    SetLastTextEditTime(now - TranslatorAssistantDoc::kTypingPauseMs);
    // The request outlives its translator. It waits for the new scan and then starts again, with
    // the edited sentence and the one after it.
    ASSERT_TRUE(IdleUntil(document, [&] { return !document->IsTranslationPending(); }));
    EXPECT_EQ(TranslatedSentences(document), (Texts{u"悪い犬。", u"悪い猫。"}));
}

TEST_F(DocumentScheduling, SentencesChangedWhileARequestIsTranslatedAreTakenAsTheyNowAre) {
    // Which sentence changes once the first is translated, and how.
    using Pick = std::function<int32_t(const BackgroundTranslator&)>;
    // Sentence 0 is already translated when the change is made, so it lies behind the point the
    // request has reached.
    const Pick first = [](const BackgroundTranslator&) { return 0; };
    // Handed to the worker, not taken yet.
    const Pick inFlight = [](const BackgroundTranslator& translator) {
        // The last sentence handed over is the one least likely to have come back yet.
        return translator.LastSentenceIndex();
    };
    // Not handed to the worker yet.
    const Pick ahead = [](const BackgroundTranslator& translator) {
        // The next sentence the document would feed, so its flags are read only after the change.
        return translator.LastSentenceIndex() + 1;
    };
    using Change = std::function<void(SentenceDatabase&, int32_t)>;
    const Change lock = [](SentenceDatabase& database, int32_t index) {
        database.GetSentence(index).SetLocked(true);
    };
    struct Case {
        const char* name;
        Pick pick;
        Change change;
        std::u16string expected;
    };
    const std::vector<Case> cases{
        {"EditedBehind", first,
         [](SentenceDatabase& database, int32_t) {
             // Turns "Good dog." into "Bad dog.", so the expected text can only come from a second
             // translation.
             database.GetSrcTextStore().Replace(0, 4, u"Bad");
         },
         u"悪い犬。"},
        {"MarkedBehind", first,
         [](SentenceDatabase& database, int32_t index) {
             // A text the engine would not give. Finding the engine's text in its place proves
             // that the marked sentence was translated again.
             database.PutTranslation(index, u"訳", {});
             database.GetSentence(index).SetNeedsTranslation(true);
         },
         u"良い犬。"},
        {"LockedInFlight", inFlight, lock, u""},
        {"LockedAhead", ahead, lock, u""},
        {"UnmarkedAhead", ahead,
         [](SentenceDatabase& database, int32_t index) {
             database.GetSentence(index).SetNeedsTranslation(false);
         },
         u""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TranslatorAssistantDoc* document = RequestLongTranslation();
        SentenceDatabase& database = document->GetSentenceDatabase();
        // Waits until the first result is in, so that there is something behind the request as
        // well as ahead of it.
        ASSERT_TRUE(
            IdleUntil(document, [&] { return !database.GetSentence(0).GetTrgText().empty(); }));
        ASSERT_TRUE(document->GetTranslator()) << "the request is still being translated";
        // Picked before the change, since an edit may discard the translator that the pick depends
        // on.
        const int32_t changed = test.pick(*document->GetTranslator());
        // The sentence ahead must exist, which fails if the worker was already given the end of
        // the text.
        ASSERT_LT(changed, database.GetSentenceCount());
        test.change(database, changed);
        // An edited sentence has its end found again first.
        SetLastTextEditTime(now - TranslatorAssistantDoc::kTypingPauseMs);
        ASSERT_TRUE(IdleUntil(document, [&] { return !document->IsTranslationPending(); }));
        // Every other sentence must come out translated, so a change to one neither stops the
        // request nor makes it skip a neighbour.
        Texts expected(size_t(database.GetSentenceCount()), u"良い犬。");
        expected[size_t(changed)] = test.expected;
        EXPECT_EQ(TranslatedSentences(document), expected);
        CloseAll();
    }
}

TEST_F(DocumentScheduling, AFailedWorkerPutsTheDocumentIntoItsErrorState) {
    struct Case {
        const char* name;
        // Whether the failure strikes a translation or the scan that comes before it.
        bool duringTranslation;
        const char* said; // the error window's last line
    };
    for (const Case& test :
         {Case{"Scanning", false, "Unknown Scanning Error"},
          Case{"Translating", true,
               "Background work stopped after an error: the translation engine failed while "
               "translating"}}) {
        SCOPED_TRACE(test.name);
        // Cleared for each case, so that the last line checked below cannot be one left by the
        // case before.
        ClearErrorLines();
        TranslatorAssistantDoc* document = NewDocument();
        SetSource(document, u"Good dog. Bad cat.");
        // The scan is finished while taking over still works. Otherwise it would fail first and
        // the translation would never be reached.
        if (test.duringTranslation) {
            ASSERT_TRUE(ScanToTheEnd(document));
            document->GetSentenceDatabase().GetSentence(0).SetNeedsTranslation(true);
            document->RequestTranslation(0, 0);
        }
        SetTakeOverFailureForTesting(E_FAIL);
        ASSERT_TRUE(IdleUntil(document, [&] { return document->IsInEngineErrorState(); }));
        // Put back at once, so that what is refused below is refused because of the error state
        // and not because of a new failure.
        SetTakeOverFailureForTesting(S_OK);
        EXPECT_EQ(document->GetBackgroundStatusText(), "Error");
        // The error window says what failed.
        const std::vector<std::string> lines = ErrorLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), test.said);
        // No kind of background work may survive the failure.
        EXPECT_FALSE(document->GetScanner() || document->GetTranslator() ||
                     document->GetContextBuilder());
        // The request is dropped and not kept for later, so nothing resumes by itself once the
        // state is left.
        EXPECT_FALSE(document->IsTranslationPending());
        // Refused with an exception, so a caller cannot take the request for one that is merely
        // waiting.
        EXPECT_THROW(document->RequestTranslation(0, 0),
                     TranslatorAssistantDoc::EngineInErrorStateException);
        EXPECT_THROW(document->StartTranslatingSentence(0),
                     TranslatorAssistantDoc::EngineInErrorStateException);
        // Nothing starts while in the error state.
        document->GetSentenceDatabase().GetSentence(0).SetNeedsEndCheck(true);
        // The marked sentence would normally make this turn start a scan.
        document->DoIdleWork();
        EXPECT_FALSE(document->GetScanner());
        // An engine change leaves it.
        document->StopBackgroundWork();
        // Accepted again with no other step, so stopping the background work is enough to clear
        // the error state.
        EXPECT_NO_THROW(document->RequestTranslation(0, 0));
        CloseAll();
    }
}

} // namespace
