// The translator against the registered stand-in: every engine generation,
// with the engine on the test's thread or in an apartment of its own, the
// engine's callbacks served on the test's thread; the edge cases and the
// stand-in's fault modes.

#include "editor/document/backgroundtranslator.h"

#include "editor/document/backgroundcontextbuilder.h"
#include "editor/document/workerstesting.h"
#include "editor/document/workerthread.h"
#include "framework/apptesting.h"
#include "framework/wordrecordstesting.h"

namespace {

using Lines = std::vector<std::string>;

// Waits for the state to leave kRunning rather than to become kFinished, so a failed or abnormal
// end also ends the wait and is returned for the caller to compare.
BackgroundTranslator::State TranslateToTheEnd(BackgroundTranslator& translator) {
    translator.Start();
    EXPECT_TRUE(WorkersTest::WaitFor(
        [&] { return translator.GetState() != BackgroundTranslator::kRunning; }));
    return translator.GetState();
}

// Joins the source ranges of all records in record order. A record without source ranges adds
// nothing, so the length of the list says nothing about the number of records.
std::vector<WordRange> SourceRanges(const std::vector<WordAlignmentRecord>& records) {
    std::vector<WordRange> ranges;
    for (const WordAlignmentRecord& record : records)
        ranges.insert(ranges.end(), record.srcRanges.begin(), record.srcRanges.end());
    return ranges;
}

// One row of the parameter table: `name` goes into the test's name, `profile` is passed on to
// MakeEngine.
struct Generation {
    const char* name;
    const char* profile;
};

// Each TEST_P below runs once for every pair of a generation and an engine home, which makes four
// times two runs.
class BackgroundTranslatorTest
    : public WorkersTest,
      public testing::WithParamInterface<std::tuple<Generation, EngineHome>> {
protected:
    ComPtr<IDispatch> Engine(const EngineOptions& options = {}) {
        return MakeEngine(std::get<1>(GetParam()), std::get<0>(GetParam()).profile, options);
    }
};

TEST_P(BackgroundTranslatorTest, TranslatesASentenceWithItsWords) {
    BackgroundTranslator translator(Engine().get());
    translator.SetText(u"Good\ndog.");
    // A sentence that needs the engine has no state of its own before Start; one that uses its
    // source would already be kFinished here.
    EXPECT_EQ(translator.GetState(), BackgroundTranslator::kNotStarted);
    EXPECT_EQ(TranslateToTheEnd(translator), BackgroundTranslator::kFinished);
    // The engine saw "Good\r\ndog."; the texts and ranges come back with LF.
    EXPECT_EQ(translator.GetOutputText(), u"良い\n犬。");
    // Ranges are start and length. In the text with CR LF "dog" starts at 6, so the 5 shows that
    // the offsets were mapped back along with the text. The full stop has no range.
    EXPECT_EQ(SourceRanges(translator.GetWordRecords()), (std::vector<WordRange>{{0, 4}, {5, 3}}));
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_P(BackgroundTranslatorTest, EngineErrorsReachTheWindowButNotes) {
    BackgroundTranslator translator(
        Engine({{u"StandInErrors", u"1:7:none;2:11:none;3:12:none;1:15:none"}}).get());
    translator.SetText(u"Good dog.");
    EXPECT_EQ(TranslateToTheEnd(translator), BackgroundTranslator::kFinished);
    // Four errors are set up but only two lines are expected, in the order they were raised. The
    // state above is still kFinished: reporting an error does not by itself change the outcome of
    // the sentence.
    EXPECT_EQ(ErrorLines(), (Lines{"No System Dictionary specified.",
                                   "More than one System Dictionary specified."}));
}

INSTANTIATE_TEST_SUITE_P(
    Generations, BackgroundTranslatorTest,
    testing::Combine(testing::Values(Generation{"Third", ""}, Generation{"Second", "gen2"},
                                     Generation{"First", "gen1"},
                                     Generation{"PlainSource", "noPOSSetting"}),
                     testing::Values(EngineHome::TestThread, EngineHome::OwnApartment)),
    [](const auto& info) {
        // Joins both parameters, so that each pair gets a name of its own, as the test framework
        // demands.
        return std::string(std::get<0>(info.param).name) + "_" +
               EngineHomeName(std::get<1>(info.param));
    });

class BackgroundTranslatorEdgeTest : public WorkersTest {};

TEST_F(BackgroundTranslatorEdgeTest, WhatTheEngineSendsDecidesTheOutcome) {
    // `faults` is handed to the engine as its StandInFaults option, empty for the plain run; the
    // other fields are what must be seen once the translator has left kRunning.
    struct Case {
        const char* name;
        std::u16string faults;
        BackgroundTranslator::State state;
        std::u16string output;
        size_t records;
        Lines lines;
    };
    const std::string multiple = "Translation Engine returned multiple sentences for one source "
                                 "sentence - ignoring successive ones.";
    // An abnormal end does not discard the result: both such rows still expect text and records.
    // Only the refused start leaves neither. Characters after the sentence stay in the output but
    // cost all records, while a record without ranges is kept and counted, giving 3 instead of 2.
    const Case cases[] = {
        {"one sentence", u"", BackgroundTranslator::kFinished, u"良い犬。", 2, {}},
        {"two sentences",
         u"twoSentences",
         BackgroundTranslator::kFinishedAbnormally,
         u"良い犬。良い犬。",
         2,
         {multiple}},
        {"characters after the sentence",
         u"charactersAfterSentence",
         BackgroundTranslator::kFinished,
         u"良い犬。*",
         0,
         {}},
        {"Done with 0",
         u"doneAbnormal",
         BackgroundTranslator::kFinishedAbnormally,
         u"良い犬。",
         2,
         {}},
        {"a record without ranges",
         u"recordWithoutRanges",
         BackgroundTranslator::kFinished,
         u"良い犬。",
         3,
         {"Translation Engine returned questionable dictionary source record - with no source or "
          "translation word ranges."}},
        {"the engine does not start", u"startFails", BackgroundTranslator::kFailed, u"", 0, {}},
    };
    // Each row has an engine and a translator of its own, and the error lines are cleared at its
    // end; otherwise the lines of one row would be counted in the next.
    for (const Case& c : cases) {
        BackgroundTranslator translator(
            MakeEngine(EngineHome::OwnApartment, "", {{u"StandInFaults", c.faults}}).get());
        translator.SetText(u"Good dog.");
        EXPECT_EQ(TranslateToTheEnd(translator), c.state) << c.name;
        EXPECT_EQ(translator.GetOutputText(), c.output) << c.name;
        EXPECT_EQ(translator.GetWordRecords().size(), c.records) << c.name;
        EXPECT_EQ(ErrorLines(), c.lines) << c.name;
        ClearErrorLines();
    }
}

TEST_F(BackgroundTranslatorEdgeTest, ASentenceUsingItsSourceNeedsNoThread) {
    BackgroundTranslator translator(MakeEngine(EngineHome::OwnApartment).get());
    translator.SetText(u"Good dog.");
    translator.SetUseSourceAsTranslation(true);
    translator.Start();
    // Checked right after Start, with no waiting: a worker made by mistake would still be holding
    // the module's lock at this point.
    EXPECT_EQ(AppComModule::Current()->GetLockCount(), 0) << "no worker";
    // No WaitFor is needed before this, because the answer comes from the sentence itself.
    EXPECT_EQ(translator.GetState(), BackgroundTranslator::kFinished);
    EXPECT_EQ(translator.GetOutputText(), u"Good dog.");
    EXPECT_TRUE(translator.GetWordRecords().empty());
}

TEST_F(BackgroundTranslatorEdgeTest, ALongSentenceIsCutWithALine) {
    // `delivered` is how much of the text the engine may get, in UTF-16 units.
    struct Case {
        const char* name;
        std::u16string text;
        size_t delivered;
        Lines lines;
    };
    const std::string cut =
        "A sentence longer than 32000 characters was cut: only its first 32000 characters were "
        "translated.";
    std::u16string dogs;
    // Adds 4 units per pass and so stops at exactly 40000. The third case takes the first 32000 of
    // them, which is 8000 whole words.
    while (dogs.size() < 40000)
        dogs += u"dog ";
    // A character outside the BMP straddles the limit.
    std::u16string straddling = std::u16string(31999, u'a') + u"😀" + std::u16string(100, u'b');
    const Case cases[] = {
        {"40000 characters", dogs, 32000, {cut}},
        {"a pair at the limit", straddling, 31999, {cut}},
        {"exactly the limit", dogs.substr(0, 32000), 32000, {}},
    };
    for (const Case& c : cases) {
        BackgroundTranslator translator(MakeEngine(EngineHome::OwnApartment).get());
        translator.SetText(c.text);
        EXPECT_EQ(TranslateToTheEnd(translator), BackgroundTranslator::kFinished) << c.name;
        // The furthest end of any source range stands in for the length the engine was given,
        // which cannot be read directly.
        uint32_t end = 0;
        for (const WordRange& range : SourceRanges(translator.GetWordRecords()))
            end = std::max(end, range.Start + range.Length);
        EXPECT_LE(end, c.delivered) << c.name;
        // The lower bound shows that the text was used up to the cut and not dropped earlier. For
        // the repeated "dog " the last word kept starts at 31996 and ends at 31999, within 10 of
        // the limit.
        EXPECT_GT(end, c.delivered - 10) << c.name;
        std::u16string output = translator.GetOutputText();
        // A last unit from D800 to DBFF would be the first half of a pair without its second. The
        // test for empty comes first because back() needs at least one character.
        EXPECT_TRUE(output.empty() || (output.back() < 0xD800 || output.back() > 0xDBFF))
            << c.name << ": no half of a pair";
        EXPECT_EQ(ErrorLines(), c.lines) << c.name;
        ClearErrorLines();
    }
}

TEST_F(BackgroundTranslatorEdgeTest, AStopEndsAWorkerWhoseEngineNeverCallsDone) {
    // `stop` gets the owning pointer itself, so that a case can destroy the translator as well as
    // call it.
    struct Case {
        const char* name;
        std::function<void(std::unique_ptr<BackgroundTranslator>&)> stop;
    };
    const Case cases[] = {
        {"the translator goes", [](auto& translator) { translator.reset(); }},
        {"a new start", [](auto& translator) { translator->Start(); }},
        {"a new text", [](auto& translator) { translator->SetText(u"Bad dog."); }},
    };
    for (const Case& c : cases) {
        auto translator = std::make_unique<BackgroundTranslator>(
            MakeEngine(EngineHome::OwnApartment, "", {{u"StandInFaults", u"noDone"}}).get());
        translator->SetText(u"Good dog.");
        translator->Start();
        // Whenever it is stopped, the engine will never say it is done.
        EXPECT_EQ(translator->GetState(), BackgroundTranslator::kRunning) << c.name;
        // Read before the stop, since afterwards the translator may be gone or may hold another
        // worker.
        LONG workers = translator->GetState() == BackgroundTranslator::kRunning ? 1 : 0;
        // What is left to expect afterwards differs by case: a destroyed translator and one with a
        // new text have no worker, giving 0, while a new start is running again, giving 1.
        c.stop(translator);
        // The first worker ends; a new start holds a worker of its own.
        LONG left = translator && translator->GetState() == BackgroundTranslator::kRunning ? 1 : 0;
        EXPECT_EQ(workers, 1) << c.name;
        // Waits instead of comparing at once, because a stopped worker ends on its own thread some
        // time after the call has returned.
        EXPECT_TRUE(WaitFor([&] { return AppComModule::Current()->GetLockCount() == left; }))
            << c.name;
        // Ends the second worker of the "a new start" case, so that the next case begins with
        // none. For the first case the pointer is already null and this does nothing.
        translator.reset();
        EXPECT_TRUE(WaitForNoWorkers()) << c.name;
    }
}

// Results are handed over in batches, but one that is ready never waits for
// an engine still at work on the next sentence.
TEST_F(BackgroundTranslatorEdgeTest, AReadyResultIsAnnouncedWhileTheEngineWorks) {
    // Looks at the state from the idle task only. Were the state asked in the WaitFor condition
    // below, the result would be found by polling and the test would pass without any
    // announcement.
    struct IdleCheck : IdleOwner::Idler {
        BackgroundTranslator* translator = nullptr;
        bool sawFirst = false;
        bool DoIdleWork() override {
            // Keeps true once seen, whatever a later idle call finds.
            sawFirst = sawFirst || translator->GetState() == BackgroundTranslator::kFinished;
            return false;
        }
    } check;
    BackgroundTranslator translator(
        MakeEngine(EngineHome::OwnApartment, "", {{u"StandInFaults", u"noDone"}}).get());
    check.translator = &translator;
    // The first sentence gives a result without the engine, and the second keeps the engine busy
    // for ever. One result is far from a full batch of 64 and a sentence is still under way, so
    // only the limit on how long a result may wait can bring the announcement.
    translator.AddSentence({0, u"Kept as it is.", {}, true});
    translator.AddSentence({1, u"Good dog.", {}, false});
    App().AddIdleTask(&check);
    translator.Start();
    EXPECT_TRUE(WaitFor([&] { return check.sawFirst; }));
    // Must come before `check` goes out of scope, as the application was given its address.
    App().RemoveIdleTask(&check);
    EXPECT_EQ(translator.GetOutputText(), u"Kept as it is.");
}

// An edit stops the translator when it touches a sentence handed over and
// not taken, whatever order the sentences came in.
TEST_F(BackgroundTranslatorEdgeTest, AnEditFindsTheSentencesNotTakenYet) {
    struct Query {
        int32_t first;
        int32_t count;
        bool held;
    };
    // For the indices 3, 5 and 9: from 6 on, three sentences cover 6 to 8 and miss, four reach 9
    // and hit. Ranges before, between and after the indices must miss, and one that starts below
    // zero must still find them.
    const Query queries[] = {{0, 3, false}, {0, 4, true}, {4, 1, false},  {5, 1, true},
                             {6, 3, false}, {6, 4, true}, {10, 5, false}, {-5, 100, true}};
    // The first order rises and is searched by halving; in the second the step from 9 to 3 makes
    // the translator look at every index. Both must give the same answers.
    for (const std::vector<int32_t>& order : {std::vector<int32_t>{3, 5, 9}, {9, 3, 5}}) {
        // Sentences that are their own translations need no engine.
        BackgroundTranslator translator(nullptr);
        for (int32_t index : order)
            translator.AddSentence({index, u"Kept.", {}, true});
        translator.Start();
        for (const Query& query : queries)
            EXPECT_EQ(translator.HoldsSentence(query.first, query.count), query.held)
                << order.front() << ": " << query.first << "+" << query.count;
        // Takes the first sentence in the order of handing over, which is 9 in the second list and
        // not the smallest index.
        ASSERT_TRUE(translator.NextSentence());
        EXPECT_FALSE(translator.HoldsSentence(order.front())) << "taken";
        EXPECT_TRUE(translator.HoldsSentence(order.back())) << "not taken";
    }
}

// Results not taken yet do not hold the worker back: it goes on with the
// sentences handed to it, and only those it has not begun wait.
TEST_F(BackgroundTranslatorEdgeTest, SentencesWaitOnlyUntilTheWorkerBeginsThem) {
    struct Case {
        const char* name;
        const char16_t* faults;
        size_t waitingAtLast;
        int32_t firstWaitingAtLast;
    };
    // The engine that never says it is done keeps the first sentence in hand.
    for (const Case& c :
         {Case{"translated", u"", 0, -1}, Case{"engine at work", u"noDone", 2, 1}}) {
        BackgroundTranslator translator(
            MakeEngine(EngineHome::OwnApartment, "", {{u"StandInFaults", c.faults}}).get());
        for (int32_t index = 0; index < 3; ++index)
            translator.AddSentence({index, u"Good dog.", {}, false});
        // Before Start every sentence set counts as waiting.
        EXPECT_EQ(translator.SentencesWaiting(), 3u) << c.name << ": not started";
        EXPECT_EQ(translator.FirstWaitingIndex(), 0) << c.name << ": not started";
        translator.Start();
        // The count falls while the worker runs, so the test waits for its last value;
        // FirstWaitingIndex is derived from the same count and is compared only after that.
        EXPECT_TRUE(WaitFor([&] { return translator.SentencesWaiting() == c.waitingAtLast; }))
            << c.name;
        EXPECT_EQ(translator.FirstWaitingIndex(), c.firstWaitingAtLast) << c.name;
        // Begun or even finished sentences still count as left until NextSentence takes them.
        EXPECT_EQ(translator.SentencesLeft(), 3u) << c.name << ": none taken";
    }
    // Each translator went at the end of its round, the one with the stuck engine included, and
    // its worker has to end as well.
    EXPECT_TRUE(WaitForNoWorkers());
}

// A window that took every result and then hands over more sentences
// hears of their results too.
TEST_F(BackgroundTranslatorEdgeTest, ResultsAfterAllWereTakenAreAnnouncedAgain) {
    // Takes whatever is finished each time it runs, from the idle task alone, so `taken` can only
    // grow when the worker's posts lead to idle work.
    struct Taker : IdleOwner::Idler {
        BackgroundTranslator* translator = nullptr;
        size_t taken = 0;
        bool DoIdleWork() override {
            // With nothing left the state is no longer asked of the worker.
            while (translator->GetState() == BackgroundTranslator::kFinished &&
                   translator->NextSentence())
                ++taken;
            return false;
        }
    } taker;
    BackgroundTranslator translator(MakeEngine(EngineHome::OwnApartment, "", {}).get());
    taker.translator = &translator;
    translator.AddSentence({0, u"Good dog.", {}, false});
    App().AddIdleTask(&taker);
    translator.Start();
    EXPECT_TRUE(WaitFor([&] { return taker.taken == 1; }));
    std::vector<BackgroundTranslator::Sentence> more{{1, u"Bad cat.", {}, false}};
    // True shows that the worker outlived its first input: it ran out of sentences and is waiting,
    // and no new Start is needed.
    EXPECT_TRUE(translator.AddSentences(more));
    // The taker's last look found nothing left, so this result needs an announcement of its own.
    EXPECT_TRUE(WaitFor([&] { return taker.taken == 2; }));
    App().RemoveIdleTask(&taker);
}

// The worker starts each next sentence from the Done of the one before.
// Should the engine refuse a start made there, the sentences before keep
// their translations and the refused one fails, ending the worker as a
// failed start on its own thread does.
TEST_F(BackgroundTranslatorEdgeTest, AStartRefusedInTheDoneBeforeFailsItsSentence) {
    BackgroundTranslator translator(
        MakeEngine(EngineHome::OwnApartment, "", {{u"StandInFaults", u"startFailsInDone"}}).get());
    // Whether a sentence is started from the Done before it depends on how soon the worker has it
    // ready, so many short sentences are used to make at least one such start all but certain.
    constexpr int32_t kSentences = 40;
    for (int32_t index = 0; index < kSentences; ++index)
        translator.AddSentence({index, u"Good dog.", {}, false});
    translator.Start();
    int32_t finished = 0;
    // Counts the sentences that finished, taking each one, and stops at the first other outcome
    // without taking it, so that it can be examined below.
    for (; finished < kSentences; ++finished) {
        ASSERT_TRUE(
            WaitFor([&] { return translator.GetState() != BackgroundTranslator::kRunning; }));
        if (translator.GetState() != BackgroundTranslator::kFinished)
            break;
        EXPECT_EQ(translator.GetOutputText(), u"良い犬。");
        ASSERT_TRUE(translator.NextSentence());
    }
    // The first sentence is started by the worker itself.
    EXPECT_GE(finished, 1);
    // Reaching the full count would mean that the refusal was never met and the checks after this
    // would prove nothing.
    ASSERT_LT(finished, kSentences) << "no sentence was started from a Done";
    EXPECT_EQ(translator.GetState(), BackgroundTranslator::kFailed);
    // Indices run from 0 and one was dropped for each finished sentence, so after 7 finished ones
    // the failed sentence in front has index 7.
    EXPECT_EQ(translator.GetSentenceIndex(), finished);
}

// Results taken over without copies are what the engine gave, one
// sentence after another, into the same (reused) text and list.
TEST_F(BackgroundTranslatorEdgeTest, ResultsTakenOverAreThoseTheEngineGave) {
    struct Case {
        const char* name;
        std::u16string text;
        bool useSourceAsTranslation;
        std::u16string output;
        std::vector<WordRange> sourceRanges;
    };
    const Case cases[] = {
        {"translated", u"Good\ndog.", false, u"良い\n犬。", {{0, 4}, {5, 3}}},
        {"its source kept", u"Kept as it is.", true, u"Kept as it is.", {}},
        {"translated again", u"Good dog.", false, u"良い犬。", {{0, 4}, {5, 3}}},
    };
    // One translator gets a mix of sentences and so needs a worker, which must also pass on the
    // kept sentence in its place. The other gets only kept sentences and answers without one.
    auto engine = MakeEngine(EngineHome::OwnApartment);
    BackgroundTranslator withWorker(engine.get());
    BackgroundTranslator withoutWorker(engine.get());
    for (const Case& c : cases) {
        // LastSentenceIndex is -1 for an empty list, so the indices become 0, 1 and 2.
        withWorker.AddSentence(
            {withWorker.LastSentenceIndex() + 1, c.text, {}, c.useSourceAsTranslation});
        if (c.useSourceAsTranslation)
            withoutWorker.AddSentence({0, c.text, {}, true});
    }
    // Declared outside the loops on purpose: what an earlier sentence left in them must not show
    // up in a later result, for instance records before a sentence that has none.
    std::u16string output;
    std::vector<WordAlignmentRecord> records;
    for (BackgroundTranslator* translator : {&withWorker, &withoutWorker}) {
        translator->Start();
        for (const Case& c : cases) {
            if (translator == &withoutWorker && !c.useSourceAsTranslation)
                continue;
            SCOPED_TRACE(c.name);
            ASSERT_TRUE(
                WaitFor([&] { return translator->GetState() != BackgroundTranslator::kRunning; }));
            EXPECT_EQ(translator->GetState(), BackgroundTranslator::kFinished);
            // Copied before TakeResults moves the originals out; after that the front result holds
            // no records to compare with.
            const std::vector<WordAlignmentRecord> given = translator->GetWordRecords();
            translator->TakeResults(output, records);
            EXPECT_EQ(output, c.output);
            EXPECT_EQ(SourceRanges(records), c.sourceRanges);
            ASSERT_EQ(records.size(), given.size());
            for (size_t i = 0; i < records.size(); ++i) {
                EXPECT_EQ(records[i].trgRanges, given[i].trgRanges);
                EXPECT_EQ(records[i].GetEntryValues(), given[i].GetEntryValues());
            }
            // True for the last sentence too: it says that a sentence was dropped, not that
            // another one follows.
            EXPECT_TRUE(translator->NextSentence());
        }
        EXPECT_EQ(translator->SentencesLeft(), 0u);
    }
    EXPECT_TRUE(ErrorLines().empty());
}

// Results only looked at are freed by the worker, but records copied out
// share their entries, whose counts only this thread may touch.
TEST_F(BackgroundTranslatorEdgeTest, RecordsCopiedOutOutliveTheirResult) {
    BackgroundTranslator translator(MakeEngine(EngineHome::OwnApartment).get());
    const size_t count = 200;
    for (size_t i = 0; i < count; ++i)
        translator.AddSentence({int32_t(i), u"Good dog.", {}, false});
    translator.Start();
    std::vector<std::vector<WordAlignmentRecord>> copies;
    for (size_t i = 0; i < count; ++i) {
        ASSERT_TRUE(
            WaitFor([&] { return translator.GetState() != BackgroundTranslator::kRunning; }));
        // Every other result is copied out and shares its entries with the copy; the rest are only
        // looked at. Results of both kinds thus follow one another as they are dropped.
        if (i % 2 == 0)
            copies.push_back(translator.GetWordRecords());
        ASSERT_TRUE(translator.NextSentence());
    }
    for (const std::vector<WordAlignmentRecord>& records : copies) {
        ASSERT_EQ(records.size(), 2u);
        // All results have been dropped by now, so the copy has to be the one remaining owner of
        // the entry.
        EXPECT_EQ(records[1].GetSharedEntry().UseCount(), 1u);
    }
}

// The window gives results back once written, as the document does (their
// entries moved out), and the worker makes later results in that room:
// each must still be what the engine gave for its own sentence, and the
// entries the window kept must stay as they were. Handed over and given
// back a round at a time, so that the worker is still at work as the
// first room comes back; large rounds give back more than a batch at once.
TEST_F(BackgroundTranslatorEdgeTest, ResultsMadeInRoomGivenBackAreThoseTheEngineGave) {
    // Pairs text and record values, so that one comparison covers a whole result.
    struct Taken {
        std::u16string output;
        std::vector<RecordValues> records;
        bool operator==(const Taken&) const = default;
    };
    struct Case {
        const char* name;
        size_t rounds;
        size_t perRound;
    };
    // The texts differ in length and in line ends, and neighbours are never the same text, so
    // anything left over from the previous use of a buffer would show as a difference.
    const std::u16string texts[] = {u"The big dog reads a good book.", u"Good\ndog.", u"Xyzzy!",
                                    u"Bad\ncat reads a book."};
    auto engine = MakeEngine(EngineHome::OwnApartment);
    // Each text is first translated by a translator of its own, which has had no room given back,
    // so these results cannot depend on reuse.
    std::vector<Taken> expected;
    for (const std::u16string& text : texts) {
        BackgroundTranslator alone(engine.get());
        alone.SetText(text);
        EXPECT_EQ(TranslateToTheEnd(alone), BackgroundTranslator::kFinished);
        expected.push_back({alone.GetOutputText(), ValuesOf(alone.GetWordRecords())});
    }
    // The first case makes 200 sentences in small steps; the second makes 900, with each round of
    // 300 well above the 64 results of a batch.
    for (const Case& c : {Case{"a few at a time", 20, 10}, Case{"many at once", 3, 300}}) {
        SCOPED_TRACE(c.name);
        BackgroundTranslator translator(engine.get());
        std::vector<std::pair<SharedWordEntryRef, SharedWordEntry>> keptEntries;
        for (size_t round = 0; round < c.rounds; ++round) {
            // Indices run on across the rounds: with 10 per round the second covers 10 to 19, and
            // sentence 10 uses texts[2].
            const size_t first = round * c.perRound;
            std::vector<BackgroundTranslator::Sentence> sentences;
            for (size_t k = first; k < first + c.perRound; ++k)
                sentences.push_back({int32_t(k), texts[k % std::size(texts)], {}, false});
            if (round == 0) {
                for (BackgroundTranslator::Sentence& sentence : sentences)
                    translator.AddSentence(std::move(sentence));
                translator.Start();
            } else {
                // Fails if the worker had ended between the rounds, in which case no room would be
                // reused.
                ASSERT_TRUE(translator.AddSentences(sentences));
            }
            // Holds the results of the whole round, so that their buffers go back together and
            // serve the sentences of the rounds after it.
            std::vector<std::pair<std::u16string, std::vector<WordAlignmentRecord>>> written;
            for (size_t i = first; i < first + c.perRound; ++i) {
                SCOPED_TRACE(i);
                ASSERT_TRUE(WaitFor(
                    [&] { return translator.GetState() != BackgroundTranslator::kRunning; }));
                auto& [output, records] = written.emplace_back();
                translator.TakeResults(output, records);
                translator.NextSentence();
                EXPECT_EQ((Taken{output, ValuesOf(records)}), expected[i % std::size(texts)]);
                for (WordAlignmentRecord& record : records) {
                    // The values are copied before the entry is moved out, as the record no longer
                    // holds it afterwards. Moving it out is also what GiveBack demands of records.
                    const SharedWordEntry values = record.GetEntryValues();
                    keptEntries.emplace_back(record.TakeSharedEntry(), values);
                }
            }
            for (auto& [output, records] : written)
                translator.GiveBack(output, records);
        }
        // Checked after all rounds, when the buffers have been through the worker again: the
        // entries must be unchanged and owned by this list alone.
        for (const auto& [entry, values] : keptEntries) {
            ASSERT_NE(entry.Get(), nullptr);
            EXPECT_EQ(*entry.Get(), values);
            EXPECT_EQ(entry.UseCount(), 1u);
        }
    }
    EXPECT_TRUE(ErrorLines().empty());
}

// A translator that goes while its worker works on or waits for sentences,
// holding the room given back, takes its worker, and that room, along.
TEST_F(BackgroundTranslatorEdgeTest, AWorkerStoppedAmidRoomGivenBackEnds) {
    auto translator =
        std::make_unique<BackgroundTranslator>(MakeEngine(EngineHome::OwnApartment).get());
    const size_t count = 2000;
    for (size_t i = 0; i < count; ++i)
        translator->AddSentence({int32_t(i), u"The big dog reads a good book.", {}, false});
    translator->Start();
    // Takes 500 of the 2000 results, so that many sentences are still with the worker when the
    // translator goes.
    for (size_t i = 0; i < count / 4; ++i) {
        ASSERT_TRUE(
            WaitFor([&] { return translator->GetState() != BackgroundTranslator::kRunning; }));
        std::u16string output;
        std::vector<WordAlignmentRecord> records;
        translator->TakeResults(output, records);
        ASSERT_TRUE(translator->NextSentence());
        // The entry returned is dropped at once on this thread, which leaves the records without
        // entries, as GiveBack needs them.
        for (WordAlignmentRecord& record : records)
            record.TakeSharedEntry();
        translator->GiveBack(output, records);
    }
    translator.reset();
    EXPECT_TRUE(WaitForNoWorkers());
}

TEST_F(BackgroundTranslatorEdgeTest, StartReturnsWhenTheWorkerCannotTakeOver) {
    // Makes the worker fail while it takes its interfaces over. Start must still return, and the
    // failure must show as a state and not as an exception.
    SetTakeOverFailureForTesting(E_OUTOFMEMORY);
    BackgroundTranslator translator(MakeEngine(EngineHome::OwnApartment).get());
    translator.SetText(u"Good dog.");
    EXPECT_EQ(TranslateToTheEnd(translator), BackgroundTranslator::kFailed);
    EXPECT_TRUE(translator.GetOutputText().empty());
}

TEST_F(BackgroundTranslatorEdgeTest, TranslatesWithAContextFromTheBuilder) {
    ComPtr<IDispatch> engine = MakeEngine(EngineHome::OwnApartment, "needsContext");
    BackgroundContextBuilder builder(engine.get());
    builder.SetText(u"The teacher reads.");
    builder.Start();
    // The context is fetched only after the builder has left kRunning.
    ASSERT_TRUE(WaitFor([&] { return builder.GetState() != BackgroundContextBuilder::kRunning; }));
    ComPtr<IDispatch> context = builder.GetContext();
    ASSERT_TRUE(context);
    BackgroundTranslator translator(engine.get());
    translator.SetText(u"Good dog.");
    // Set before Start, since the context is passed to the worker there and setting it later would
    // let the worker go.
    translator.SetContext(context.get());
    EXPECT_EQ(TranslateToTheEnd(translator), BackgroundTranslator::kFinished);
    EXPECT_EQ(translator.GetOutputText(), u"良い犬。");
}

} // namespace
