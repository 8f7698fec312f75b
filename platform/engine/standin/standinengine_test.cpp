/*
 * Drives the engine through its COM interfaces as a calling program would, and checks what its
 * callbacks hear. The fixture goes from the locator through the engine info to an engine and its
 * options; a test sets options by name, starts a translation with a recording object as source and
 * sink, and compares the record. Without the synchronous option the callbacks run while the test
 * goes on, so a test waits for Done before it reads the record. The later tests use the options
 * and dictionary browser objects directly, with files in a temporary folder.
 */
#include "platform/com/agileobject.h"
#include "platform/com/apartment.h"
#include "platform/com/combstr.h"
#include "platform/com/comvariant.h"
#include "platform/com/hglobalstream.h"
#include "platform/engine/alternatewordlist.h"
#include "platform/engine/standin/catalog.h"
#include "platform/engine/standin/chainedtranslations.h"
#include "platform/engine/standin/dictionary.h"
#include "platform/engine/standin/dictionarybrowserobject.h"
#include "platform/engine/standin/engineinfoobject.h"
#include "platform/engine/standin/engineobject.h"
#include "platform/engine/standin/engineoptionsobject.h"
#include "platform/engine/standin/errorreport.h"
#include "platform/engine/standin/lookupobjects.h"
#include "platform/engine/standin/recordingcallbacks.h"
#include "platform/engine/standin/standinclasses.h"
#include "platform/engine/standin/standintesting.h"
#include "platform/engine/standin/utf8.h"
#include "platform/engine/standin/variantarrays.h"
#include "platform/engine/standin/wordarrays.h"
#include "platform/engine/translationenginelocator.h"
#include "platform/engine/translationjob.h"
#include "platform/testing/tempdir.h"
#include "platform/win/tickcount.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>
#include <vector>

namespace {

ComBstr text(std::u16string_view value) {
    return ComBstr(value);
}

// Gives each test an engine of its own. `options` is the object the engine handed out as its
// preferences, so what setOption changes is what the engine's next translation goes by, until a
// test gives the engine other preferences.
class StandInEngine : public testing::Test {
protected:
    void SetUp() override { startEngine(); }

    // Also called from test bodies, to get an engine under a profile set after SetUp or to replace
    // one that was let go of. The old engine and options are released as the new pointers are
    // assigned.
    void startEngine() {
        ComPtr<IDispatch> locatorObject;
        ASSERT_EQ(CreateStandInObject(CLSID_TranslationEngineLocator, IID_IDispatch,
                                      locatorObject.putVoid()),
                  S_OK);
        auto locator = locatorObject.query<ITranslationEngineLocator>();
        ComPtr<IDispatch> info;
        ASSERT_EQ(locator->GetEngineInfoByName(text(u"EnglishJapanese Standard").get(), info.put()),
                  S_OK);
        ComPtr<IDispatch> engineObject;
        ASSERT_EQ(info.query<ITranslationEngineInfo>()->CreateEngine(engineObject.put()), S_OK);
        engine = engineObject.query<ITranslationEngine3>();
        ASSERT_TRUE(engine);
        ComPtr<IDispatch> optionsObject;
        ASSERT_EQ(engine->GetPreferences(optionsObject.put()), S_OK);
        options = optionsObject.query<IEngineOptions2>();
    }

    // A failed ASSERT leaves this helper only, and the test goes on with the failure recorded. The
    // temporary strings live until the end of the statement, which covers the call.
    void setOption(std::u16string_view name, std::u16string_view value) {
        ASSERT_EQ(options->SetOption(text(name).get(), text(value).get()), S_OK);
    }

    // Starts translating on the engine's thread; `job` gets its job.
    ComPtr<RecordingCallbacks> translateKeepingJob(std::u16string source, ComPtr<IDispatch>& job,
                                                   size_t piece = 32000) {
        auto callbacks = MakeComObject<RecordingCallbacks>(std::move(source), piece);
        // The object inherits IDispatch once through each callback interface, so the cast has to
        // name one of them to be unambiguous. The engine gets from there to the others with
        // QueryInterface.
        IDispatch* self = static_cast<ITranslationSource*>(callbacks.get());
        // The fourth argument is an error sink for this translation alone. With null here, errors
        // go to the sink set on the engine with SetErrorSink, which is what the tests of that sink
        // rely on.
        EXPECT_EQ(engine->StartTranslation(self, self, self, nullptr, job.put()), S_OK);
        EXPECT_TRUE(job.query<ITranslationJob2>());
        return callbacks;
    }

    ComPtr<RecordingCallbacks> translate(std::u16string source, size_t piece = 32000) {
        // The job is let go of on return, perhaps while the translation still runs, which leaves
        // the run free to use it again. Tests that stop or compare jobs call translateKeepingJob
        // instead.
        ComPtr<IDispatch> job;
        return translateKeepingJob(std::move(source), job, piece);
    }

    // Gives an empty pointer when the engine lacks the interface, which the tests of older
    // generations check for.
    template <class Interface> ComPtr<Interface> as() { return engine.query<Interface>(); }

    ComPtr<ITranslationEngine3> engine;
    ComPtr<IEngineOptions2> options;
};

// Callbacks that note whether they were marshalled: COM asks an object it
// marshals whether it is agile.
class MarshalWitness : public RecordingCallbacks {
public:
    using RecordingCallbacks::RecordingCallbacks;

    // Notes the question and then answers it as the base class does, so watching does not change
    // how COM treats the object. The flag is atomic because the question may come on another
    // thread than the one that reads it.
    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (riid == IidOf<IAgileObject>)
            marshalled = true;
        return RecordingCallbacks::QueryInterface(riid, object);
    }

    std::atomic<bool> marshalled{false};
};

// The view points into `text` and is good only as long as that string. A range that starts past
// the end makes substr throw, which fails the test.
std::u16string_view at(const std::u16string& text, const TokenRange& range) {
    return std::u16string_view(text).substr(range.start, range.length);
}

} // namespace

TEST_F(StandInEngine, TranslatesSentenceBySentenceOnItsThread) {
    std::u16string source = u"I read the book. You eat rice.\r\n";
    auto callbacks = translate(source, 7);
    ASSERT_TRUE(callbacks->WaitForDone());
    EXPECT_EQ(callbacks->terminatedNormally, 1);
    ASSERT_EQ(callbacks->sentences.size(), 2u);
    const auto& first = callbacks->sentences[0];
    EXPECT_EQ(first.consumed, 17);
    EXPECT_EQ(first.text, u"私読む本。");
    EXPECT_EQ(at(source, first.words[3].source[0]), u"book");
    EXPECT_EQ(at(first.text, first.words[3].target[0]), u"本");
    EXPECT_EQ(callbacks->sentences[1].text, u"あなた食べるご飯。\r\n");
    // Progress counts characters.
    EXPECT_EQ(callbacks->bytesProcessed, INT(source.size()));
}

TEST_F(StandInEngine, CallbacksOfTheCallersApartmentAreCalledDirectlyOnlyInTheMultithreadedOne) {
    struct Case {
        const char* name;
        DWORD apartment;
        bool marshalled;
        bool onTheCallersThread;
    };
    for (const Case& test : {Case{"Multithreaded", COINIT_MULTITHREADED, false, false},
                             Case{"SingleThreaded", COINIT_APARTMENTTHREADED, true, true}}) {
        SCOPED_TRACE(test.name);
        // An apartment belongs to a thread and cannot be changed once chosen, so each case runs on
        // a new thread and joins its apartment there.
        std::thread([&] {
            CoInitializeEx(nullptr, test.apartment);
            {
                // The inner block releases the callbacks and the job before CoUninitialize, while
                // the thread still has its apartment.
                auto callbacks = MakeComObject<MarshalWitness>(u"Good morning.");
                IDispatch* self = static_cast<ITranslationSource*>(callbacks.get());
                ComPtr<IDispatch> job;
                ASSERT_EQ(engine->StartTranslation(self, self, self, nullptr, job.put()), S_OK);
                // In the single-threaded case the engine's calls are delivered on this very
                // thread, so the wait has to serve them. A wait that merely blocked would hold up
                // the callbacks it waits for.
                ASSERT_TRUE(callbacks->WaitForDone());
                EXPECT_EQ(callbacks->sentences.at(0).text, u"良い朝。");
                EXPECT_EQ(callbacks->marshalled.load(), test.marshalled);
                // Compares the whole set, so one callback on another thread is enough to make it
                // false.
                const bool onTheCallersThread =
                    callbacks->threads == std::set<DWORD>{GetCurrentThreadId()};
                EXPECT_EQ(onTheCallersThread, test.onTheCallersThread);
            }
            CoUninitialize();
        }).join();
    }
}

TEST_F(StandInEngine, SynchronousModeCallsBackBeforeReturning) {
    setOption(u"StandInSynchronous", u"1");
    auto callbacks = translate(u"Good morning.");
    // There is no wait: in this mode Done has been called by the time the start returns, and
    // `done` can be read at once.
    EXPECT_TRUE(callbacks->done);
    EXPECT_EQ(callbacks->sentences.at(0).text, u"良い朝。");
}

// A run keeps its job for the next translation only when the caller let
// go of it: a job still held may be stopped, and a job used again starts
// anew.
TEST_F(StandInEngine, AStoppedJobOfAnEarlierTranslationLeavesTheNextAlone) {
    auto start = [&](const std::u16string& source, ComPtr<IDispatch>& job) {
        auto callbacks = MakeComObject<RecordingCallbacks>(source);
        IDispatch* self = static_cast<ITranslationSource*>(callbacks.get());
        EXPECT_EQ(engine->StartTranslation(self, self, self, nullptr, job.put()), S_OK);
        return callbacks;
    };
    for (bool held : {true, false}) {
        SCOPED_TRACE(held ? "still held" : "let go");
        ComPtr<IDispatch> firstJob;
        ASSERT_TRUE(start(u"Good morning.", firstJob)->WaitForDone());
        EXPECT_EQ(firstJob.query<ITranslationJob2>()->Stop(), S_OK);
        // Kept as a bare address for comparison and not called through, since the reference behind
        // it is gone after this statement. COM gives an object one IUnknown address, whichever
        // interface it is asked through, so equal addresses mean the same job.
        IUnknown* first = firstJob.query<IUnknown>().get();
        if (!held)
            firstJob = nullptr;
        ComPtr<IDispatch> nextJob;
        auto next = start(u"I read the book.", nextJob);
        // The held job's Stop reaches its own translation only.
        if (held) {
            // firstJob still holds the first job here, so its address cannot have been given to a
            // new object, and a different address proves a different job.
            EXPECT_NE(nextJob.query<IUnknown>().get(), first);
        }
        ASSERT_TRUE(next->WaitForDone());
        EXPECT_EQ(next->terminatedNormally, 1);
        EXPECT_EQ(next->sentences.size(), 1u);
    }
}

// A caller that holds each job until its next translation has started
// gets the jobs it let go of back in turn, each starting anew: the Stop
// of a job it held reached that job's own translation only.
TEST_F(StandInEngine, JobsLetGoOfOneTranslationLaterAreUsedAgain) {
    for (bool synchronous : {false, true}) {
        SCOPED_TRACE(synchronous ? "at once" : "on its thread");
        setOption(u"StandInSynchronous", synchronous ? u"1" : u"0");
        ComPtr<IDispatch> held;
        std::vector<const IUnknown*> jobs;
        for (int round = 0; round < 4; ++round) {
            ComPtr<IDispatch> job;
            auto callbacks = translateKeepingJob(u"Good morning.", job);
            ASSERT_TRUE(callbacks->WaitForDone());
            EXPECT_EQ(callbacks->terminatedNormally, 1);
            EXPECT_EQ(callbacks->sentences.size(), 1u);
            EXPECT_EQ(job.query<ITranslationJob2>()->Stop(), S_OK);
            jobs.push_back(job.query<IUnknown>().get());
            // Moving the new job in releases the one held before. Round 0 uses job A; in round 1 A
            // is held, so B is made, and then A is let go of; round 2 gets A back and lets go of
            // B; round 3 gets B. The list reads A, B, A, B, which the checks below expect.
            held = std::move(job);
        }
        EXPECT_NE(jobs[1], jobs[0]);
        EXPECT_EQ(jobs[2], jobs[0]);
        EXPECT_EQ(jobs[3], jobs[1]);
    }
}

// The run is back with its engine before Done is said: a caller starting
// its next translation the moment it hears Done finds that run, and with it
// the job it let go of, instead of a run made anew.
TEST_F(StandInEngine, ATranslationStartedOnHearingDoneTakesTheRunJustEnded) {
    for (bool synchronous : {false, true}) {
        SCOPED_TRACE(synchronous ? "at once" : "on its thread");
        setOption(u"StandInSynchronous", synchronous ? u"1" : u"0");
        ComPtr<IDispatch> job;
        ASSERT_TRUE(translateKeepingJob(u"Good morning.", job)->WaitForDone());
        const IUnknown* ended = job.query<IUnknown>().get();
        // Must come before the next start: a job the caller still holds is not used again, and the
        // comparison below would fail.
        job = nullptr;
        auto next = translateKeepingJob(u"I read the book.", job);
        EXPECT_EQ(job.query<IUnknown>().get(), ended);
        ASSERT_TRUE(next->WaitForDone());
        EXPECT_EQ(next->sentences.size(), 1u);
    }
}

// A caller may let go of the engine while its translation still runs: the
// run ending on the engine's thread goes back to a keeper the engine is
// closing at that moment, and neither side may touch what the other freed.
TEST_F(StandInEngine, AnEngineLetGoOfWhileItsTranslationEndsIsFreedOnce) {
    for (int round = 0; round < 3000; ++round) {
        // The round before let go of the engine and the options, so each round starts with new
        // ones.
        startEngine();
        auto callbacks = translate(u"Good dog.");
        // Let go of at every point of the translation's end in turn.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(round % 50);
        // Spins instead of sleeping, because a sleep is too coarse for waits of 0 to 49
        // microseconds. Over 3000 rounds each of the 50 lengths comes up 60 times.
        while (std::chrono::steady_clock::now() < until) {
        }
        // Both references have to go, so that nothing in the test keeps the engine alive. The
        // callbacks stay held, and Done must still reach them.
        options = nullptr;
        engine = nullptr;
        ASSERT_TRUE(callbacks->WaitForDone()) << "round " << round;
    }
}

// A caller may start its next translation from inside the last one's Done,
// on the engine's thread or, in the synchronous mode, inside the start
// that called back: each is translated as when started alone.
TEST_F(StandInEngine, TranslationsStartedFromInsideTheLastOnesDoneAreEachTranslated) {
    const std::u16string text = u"I read the book. You eat rice.\r\nGood morning. I eat.";
    // The four pieces are cut where the sentences end, with the blanks or line end after them: 17,
    // 15, 14 and the last 6 characters, starting at 0, 17, 32 and 46. They are views into `text`,
    // which has to outlive them.
    const std::vector<std::u16string_view> sentences = {
        std::u16string_view(text).substr(0, 17), std::u16string_view(text).substr(17, 15),
        std::u16string_view(text).substr(32, 14), std::u16string_view(text).substr(46)};
    for (bool synchronous : {false, true}) {
        SCOPED_TRACE(synchronous ? "at once" : "on its thread");
        setOption(u"StandInSynchronous", synchronous ? u"1" : u"0");
        // The text translated in one go is the yardstick: the chained sentences must add up to the
        // same translation, in three rounds on the same object, so that anything left over from a
        // round would show.
        ChainedTranslations whole(engine.get());
        ASSERT_TRUE(whole.Translate({text}));
        ChainedTranslations chained(engine.get());
        for (int round = 0; round < 3; ++round) {
            ASSERT_TRUE(chained.Translate(sentences));
            EXPECT_EQ(chained.translation(), whole.translation());
        }
    }
}

// What a run keeps from one translation to the next belongs to that run
// alone: callers translating at once each get their own text back.
TEST_F(StandInEngine, CallersTranslatingAtOnceEachGetTheirOwnText) {
    const std::u16string texts[] = {u"I read the book. You eat rice.\r\n", u"Good morning.",
                                    u"You read the good book.\r\nI eat.", u"I eat rice."};
    for (bool synchronous : {false, true}) {
        SCOPED_TRACE(synchronous ? "at once" : "on the engine's thread");
        setOption(u"StandInSynchronous", synchronous ? u"1" : u"0");
        // Filled by one translation at a time, before any thread starts, so that the results of
        // the concurrent rounds have something undisturbed to be compared with.
        std::vector<std::u16string> alone;
        for (const std::u16string& source : texts) {
            auto callbacks = translate(source, 4);
            ASSERT_TRUE(callbacks->WaitForDone());
            std::u16string translation;
            for (const auto& sentence : callbacks->sentences)
                translation += sentence.text;
            alone.push_back(translation);
        }
        std::vector<std::thread> callers;
        // The threads only count their mismatches; the count is checked once, after they are
        // joined.
        std::atomic<int> wrong{0};
        for (size_t caller = 0; caller < std::size(texts); ++caller)
            callers.emplace_back([&, caller] {
                // Each caller joins the multithreaded apartment, where the callbacks need no
                // thread that serves calls. The objects made in a round are released at its end,
                // so nothing is left when CoUninitialize is reached.
                CoInitializeEx(nullptr, COINIT_MULTITHREADED);
                for (int round = 0; round < 40; ++round) {
                    auto callbacks = MakeComObject<RecordingCallbacks>(texts[caller], 4);
                    IDispatch* self = static_cast<ITranslationSource*>(callbacks.get());
                    ComPtr<IDispatch> job;
                    std::u16string translation;
                    if (SUCCEEDED(engine->StartTranslation(self, self, self, nullptr, job.put())) &&
                        callbacks->WaitForDone())
                        for (const auto& sentence : callbacks->sentences)
                            translation += sentence.text;
                    // Failed starts and timeouts are counted here too: with no Done heard,
                    // terminatedNormally is still -1.
                    if (translation != alone[caller] || callbacks->terminatedNormally != 1)
                        ++wrong;
                }
                CoUninitialize();
            });
        for (std::thread& caller : callers)
            caller.join();
        EXPECT_EQ(wrong.load(), 0);
    }
}

namespace {

ComPtr<IDispatch> entryOf(std::u16string_view source, std::u16string_view translation,
                          std::u16string_view pos) {
    // The setters' results are not looked at, so that a test can also build entries AddWord has to
    // refuse, such as one with an empty translation.
    auto entry = MakeComObject<UserDictionaryEntryObject>();
    const ComBstr inflections(std::u16string_view(u"MatchAllInflectionNames"));
    entry->SetSourceValue(inflections.get(), text(source).get());
    entry->SetTranslationValue(inflections.get(), text(translation).get());
    entry->SetPartOfSpeech(text(pos).get());
    return ComPtr<IDispatch>(static_cast<IDispatch*>(entry.get()));
}

} // namespace

// The engine keeps what it read of its options and dictionaries from one
// translation to the next; a change made between two reaches the second, a
// file's in the next tick of the clock, a word the engine added at once.
TEST_F(StandInEngine, EachTranslationFollowsTheOptionsAndDictionaryFilesAsTheyAre) {
    // The test owns the clock: the tick stands still until the loop moves it on, so it is certain
    // which changes fall into the same tick.
    std::atomic<DWORD> tick = 1000;
    SetTickCountSource([&] { return tick.load(); });
    // Puts the real clock back when the test ends, an early return from an ASSERT included. It is
    // declared after `tick` and so destroyed before it; otherwise the clock would go on reading a
    // variable that is gone.
    struct RealClockAgain {
        ~RealClockAgain() { SetTickCountSource({}); }
    } realClockAgain;
    TempDir folder("standin-changes");
    const auto mine = folder.path() / "Mine.UD";
    const auto other = folder.path() / "Other.UD";
    // The temporary stream is closed at the end of the statement, so the whole file is on disk
    // before the next translation looks at it.
    auto write = [](const std::filesystem::path& file, std::string_view lines) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << lines;
    };
    auto url = [](const std::filesystem::path& file) {
        return u"file://" + Utf8ToUtf16(file.string());
    };
    // Names a file that does not exist yet. The first step shows that the missing dictionary is
    // passed over, and a later one that it is picked up once it is made.
    setOption(u"Dictionary_1", url(mine));
    // The steps build on one another: each changes the files and options the earlier ones left
    // behind, so their order matters. `translation` is the expected result for "Good dog." after
    // the change, and `synchronous` tells whether the callbacks should all run on the test's
    // thread.
    struct Step {
        const char* name;
        std::function<void()> change;
        const char16_t* translation;
        bool synchronous;
        bool tickPasses = true;
    } steps[] = {
        {"no user dictionary yet", [] {}, u"良い犬。", false},
        {"an option", [&] { setOption(u"StandInSynchronous", u"1"); }, u"良い犬。", true},
        {"the user dictionary made", [&] { write(mine, "dog\tワンちゃん\tNoun\n"); },
         u"良いワンちゃん。", true},
        {"nothing", [] {}, u"良いワンちゃん。", true},
        // Written within the tick of the clock that stamps files.
        {"a word added",
         [&] {
             // The old time is put back after the file has grown by a line, so the time alone
             // would not give the change away.
             const auto written = std::filesystem::last_write_time(mine);
             write(mine, "dog\tワンちゃん\tNoun\ngood\tいい\tAdj\n");
             std::filesystem::last_write_time(mine, written);
         },
         u"いいワンちゃん。", true},
        {"rewritten at the same size",
         [&] {
             const auto written = std::filesystem::last_write_time(mine);
             write(mine, "dog\tわんこ\tNoun\ngood\tええ\tAdj\n");
             std::filesystem::last_write_time(mine, written + std::chrono::seconds(1));
         },
         u"ええわんこ。", true},
        {"the user dictionary removed", [&] { std::filesystem::remove(mine); }, u"良い犬。", true},
        // Looked at in this tick: a file changed later in it is not seen yet.
        {"nothing, within the same tick", [] {}, u"良い犬。", true, false},
        {"a word added through the dictionary browser",
         [&] {
             // The file was removed two steps earlier, so AddWord makes it anew. The clock does
             // not move in this step, yet the word has to show at once; "good" is back to the
             // built-in translation, since the new file holds only "dog".
             auto browser = MakeComObject<DictionaryBrowserObject>();
             ASSERT_EQ(browser->AddWord(entryOf(u"dog", u"ワン", u"Noun").get(), nullptr,
                                        text(url(mine)).get()),
                       S_OK);
         },
         u"良いワン。", true, false},
        {"another dictionary in the list",
         [&] {
             write(other, "dog\tイヌ\tNoun\n");
             setOption(u"Dictionary_1", url(other));
         },
         u"良いイヌ。", true},
        {"an option off again", [&] { setOption(u"StandInSynchronous", u"0"); }, u"良いイヌ。",
         false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // The clock moves after the change and before the translation, so the engine looks at the
        // files in a later tick than it did last time.
        if (step.tickPasses)
            ++tick;
        auto callbacks = translate(u"Good dog.");
        ASSERT_TRUE(callbacks->WaitForDone());
        // Synchronous, it calls back on the caller's thread only.
        EXPECT_EQ(callbacks->threads == std::set<DWORD>{GetCurrentThreadId()}, step.synchronous);
        EXPECT_EQ(callbacks->sentences.at(0).text, step.translation);
    }
}

TEST_F(StandInEngine, HtmlModeKeepsMarkup) {
    setOption(u"StandInSynchronous", u"1");
    setOption(u"HTML", u"1");
    BSTR out = nullptr;
    // The tags stay around the translated word while the blank between the words goes. The string
    // returned is the caller's to free.
    ASSERT_EQ(engine->TranslateString(text(u"<b>good</b> dog").get(), &out), S_OK);
    EXPECT_EQ(ComBstr(out).str(), u"<b>良い</b>犬");
    SysFreeString(out);
}

// What a recorder should hold after "Good dog." under one fault. A terminatedNormally of -1 is the
// recorder's starting value and means Done did not come, 0 means it came and reported an abnormal
// end; `characters` is what arrived through WriteCharacters.
struct FaultCase {
    const char* name;
    const char16_t* fault;
    size_t sentences;
    LONG terminatedNormally;
    const char16_t* characters;
};

class StandInFaults : public StandInEngine, public testing::WithParamInterface<FaultCase> {};

TEST_P(StandInFaults, ShowsTheFault) {
    setOption(u"StandInSynchronous", u"1");
    setOption(u"StandInFaults", GetParam().fault);
    // The record is read without waiting for Done, as one of the faults withholds it and a wait
    // would just run out. The synchronous mode has the record complete when the start returns.
    auto callbacks = translate(u"Good dog.");
    EXPECT_EQ(callbacks->sentences.size(), GetParam().sentences);
    EXPECT_EQ(callbacks->terminatedNormally, GetParam().terminatedNormally);
    EXPECT_EQ(callbacks->characters, GetParam().characters);
}

INSTANTIATE_TEST_SUITE_P(Faults, StandInFaults,
                         testing::Values(FaultCase{"NoDone", u"noDone", 1, -1, u""},
                                         FaultCase{"DoneAbnormal", u"doneAbnormal", 1, 0, u""},
                                         FaultCase{"TwoSentences", u"twoSentences", 2, 1, u""},
                                         FaultCase{"CharactersAfterSentence",
                                                   u"charactersAfterSentence", 1, 1, u"*"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(StandInEngine, FaultyRecords) {
    setOption(u"StandInSynchronous", u"1");
    // Several faults can be combined with commas; each shows in a different word record below.
    setOption(u"StandInFaults", u"recordWithoutRanges,rangesOutOfRange,unknownDictID");
    auto callbacks = translate(u"Good dog.");
    const auto& words = callbacks->sentences.at(0).words;
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[0].dictId, 8u);
    EXPECT_TRUE(words[2].source.empty() && words[2].target.empty());
    // "Good dog." is 9 characters long, so a start above 9 lies beyond even the end of the text.
    EXPECT_GT(words[3].source[0].start, 9u);
}

TEST_F(StandInEngine, StartCanFail) {
    setOption(u"StandInFaults", u"startFails");
    auto callbacks = MakeComObject<RecordingCallbacks>(u"x");
    IDispatch* self = static_cast<ITranslationSource*>(callbacks.get());
    ComPtr<IDispatch> job;
    // The failure is the result of the call itself, so no callback has to be waited for.
    EXPECT_EQ(engine->StartTranslation(self, self, self, nullptr, job.put()), E_FAIL);
}

TEST_F(StandInEngine, ScriptedErrorsOfEveryKind) {
    setOption(u"StandInSynchronous", u"1");
    // Entries are separated by semicolons, each with a severity, a code and a kind. The kind
    // decides the first argument the sink gets: a string for "text", a number for "hresult", an
    // object for "field". The errors arrive in the order written.
    setOption(u"StandInErrors", u"1:1:text;2:13:hresult;3:105:field;3:129:two");
    auto callbacks = MakeComObject<RecordingCallbacks>(u"dog");
    IDispatch* self = static_cast<ITranslationSource*>(callbacks.get());
    // Needed because the start below passes no error sink of its own.
    ASSERT_EQ(engine->SetErrorSink(self), S_OK);
    ComPtr<IDispatch> job;
    ASSERT_EQ(engine->StartTranslation(self, self, self, nullptr, job.put()), S_OK);
    ASSERT_EQ(callbacks->errors.size(), 4u);
    EXPECT_EQ(callbacks->errors[0].firstType, VT_BSTR);
    EXPECT_EQ(callbacks->errors[1].firstType, VT_I4);
    EXPECT_EQ(callbacks->errors[2].firstType, VT_DISPATCH);
    EXPECT_EQ(callbacks->errors[3].code, 129);
}

namespace {

// Makes a complete set of options to give to the engine in place of its own. The synchronous
// setting is part of it, since the engine then no longer goes by what setOption wrote to the
// fixture's options.
ComPtr<IEngineOptions2> optionsScripting(std::u16string_view errors, bool synchronous) {
    auto options = MakeComObject<EngineOptionsObject>(u"");
    options->SetOption(text(u"StandInErrors").get(), text(errors).get());
    options->SetOption(text(u"StandInSynchronous").get(), text(synchronous ? u"1" : u"0").get());
    return ComPtr<IEngineOptions2>(options.get());
}

size_t errorsOf(RecordingCallbacks& sink) {
    // Other threads may be adding errors while this counts, so the recorder's lock is taken.
    std::lock_guard guard(sink.lock);
    return sink.errors.size();
}

} // namespace

// The engine's error sink and options given between two translations reach
// the second; given while other threads translate, each translation reports
// to one of the sinks once, with options as one of them is.
TEST_F(StandInEngine, ErrorSinksAndOptionsGivenMeanwhileReachTheTranslationsStartedAfter) {
    for (bool synchronous : {false, true}) {
        SCOPED_TRACE(synchronous ? "at once" : "on the engine's thread");
        auto first = MakeComObject<RecordingCallbacks>(u"");
        auto second = MakeComObject<RecordingCallbacks>(u"");
        IDispatch* sinks[] = {static_cast<ITranslationSource*>(first.get()),
                              static_cast<ITranslationSource*>(second.get())};
        const ComPtr<IEngineOptions2> scripting[] = {optionsScripting(u"1:1:none", synchronous),
                                                     optionsScripting(u"2:2:none", synchronous)};
        // The two counts are running totals after the step, not its own errors. Each script raises
        // one error per translation: the first step gives 1 and 0, the second 1 and 1, the third 1
        // and 2, and without a sink the totals stay as they are.
        struct Step {
            const char* name;
            IDispatch* sink;
            size_t options;
            size_t firstErrors, secondErrors;
        } steps[] = {
            {"the first sink", sinks[0], 0, 1, 0},
            {"the second sink", sinks[1], 0, 1, 1},
            {"other options", sinks[1], 1, 1, 2},
            {"no sink", nullptr, 1, 1, 2},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            ASSERT_EQ(engine->SetErrorSink(step.sink), S_OK);
            ASSERT_EQ(engine->SetPreferences(scripting[step.options].get()), S_OK);
            auto callbacks = translate(u"Good dog.");
            ASSERT_TRUE(callbacks->WaitForDone());
            EXPECT_EQ(callbacks->terminatedNormally, 1);
            EXPECT_EQ(errorsOf(*first), step.firstErrors);
            EXPECT_EQ(errorsOf(*second), step.secondErrors);
        }
        // The last step left the engine without a sink. One has to be back before the callers
        // start, or the errors raised before the first change would reach neither recorder and the
        // total would fall short.
        ASSERT_EQ(engine->SetErrorSink(sinks[0]), S_OK);
        const size_t before = errorsOf(*first) + errorsOf(*second);
        constexpr int kCallers = 3, kRounds = 40;
        std::atomic<int> wrong{0};
        std::atomic<int> finished{0};
        std::vector<std::thread> callers;
        for (int caller = 0; caller < kCallers; ++caller)
            callers.emplace_back([&] {
                CoInitializeEx(nullptr, COINIT_MULTITHREADED);
                for (int round = 0; round < kRounds; ++round) {
                    auto callbacks = MakeComObject<RecordingCallbacks>(u"I read the book.");
                    IDispatch* self = static_cast<ITranslationSource*>(callbacks.get());
                    ComPtr<IDispatch> job;
                    if (FAILED(engine->StartTranslation(self, self, self, nullptr, job.put())) ||
                        !callbacks->WaitForDone() || callbacks->terminatedNormally != 1 ||
                        callbacks->sentences.size() != 1)
                        ++wrong;
                }
                ++finished;
                CoUninitialize();
            });
        // Switches the sink at every change and the options at every second one, so four changes
        // go through all four pairs. It goes on until every caller has finished, so that the
        // changes fall between and during their translations.
        for (size_t change = 0; finished.load() < kCallers; ++change) {
            engine->SetErrorSink(sinks[change % 2]);
            engine->SetPreferences(scripting[change / 2 % 2].get());
        }
        for (std::thread& caller : callers)
            caller.join();
        EXPECT_EQ(wrong.load(), 0);
        // 3 callers with 40 rounds make 120 translations of one scripted error each. A sum of
        // exactly 120 shows that none was lost or reported to both sinks; which sink got how many
        // is left open.
        EXPECT_EQ(errorsOf(*first) + errorsOf(*second) - before, size_t(kCallers * kRounds));
    }
}

TEST_F(StandInEngine, OptionsAreANamedMapThatPersistsWithFiller) {
    BSTR value = nullptr;
    // HTML is a name the options know but that has no value yet, which GetOption refuses. An
    // unknown name is refused on setting already.
    EXPECT_EQ(options->GetOption(text(u"HTML").get(), &value), E_INVALIDARG);
    EXPECT_EQ(options->SetOption(text(u"Colour").get(), text(u"1").get()), E_INVALIDARG);
    setOption(u"Dictionary_1", u"file:///nowhere/missing.UD");
    LONG before = 0;
    options->GetChangeCount(&before);
    setOption(u"SGML", u"1");
    LONG after = 0;
    options->GetChangeCount(&after);
    EXPECT_NE(before, after);
    // The same missing file was accepted as the value of Dictionary_1 above; it takes this check
    // to report it.
    EXPECT_EQ(options->CheckUserDictionary(text(u"file:///nowhere/missing.UD").get(), 0), E_FAIL);
    LONG system = 0;
    options->IsSystemDictionary(text(u"c:/x/main.sd").get(), &system);
    EXPECT_EQ(system, 1);

    ComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
    ASSERT_EQ(options.query<IPersistStream>()->Save(stream.get(), TRUE), S_OK);
    // Puts bytes behind the saved state, as when it lies inside a larger stream. Load has to stop
    // where its own data ends.
    stream->Write("filler", 6, nullptr);
    // Load reads from the stream's current position, which is behind the filler after the writes.
    stream->Seek(0, STREAM_SEEK_SET, nullptr);
    auto copy = MakeComObject<EngineOptionsObject>(u"");
    ASSERT_EQ(copy->Load(stream.get()), S_OK);
    EXPECT_EQ(ReadDictionaryList(copy.get()),
              (std::vector<std::u16string>{u"builtin://EnglishJapanese.SD",
                                           u"file:///nowhere/missing.UD"}));
    EXPECT_EQ(ReadOption(copy.get(), u"SGML"), u"1");
}

TEST_F(StandInEngine, SentenceScanners) {
    auto callbacks = MakeComObject<RecordingCallbacks>(u"One dog. Two cats!\r\nThree", 4);
    IDispatch* self = static_cast<ITranslationSource*>(callbacks.get());
    ComVariant ends;
    ASSERT_EQ(as<ISentenceScanner3>()->FindAllSentenceEnds(self, 0, nullptr, 1000, ends.put()),
              S_OK);
    std::vector<ULONG> offsets;
    ASSERT_EQ(GetUI4Array(ends, offsets), S_OK);
    // "One dog. " ends at 9; "Two cats!" runs to 18 and its line end to 20; "Three" has no stop
    // and ends with the text at 25. The pieces of 4 cut across these ends, and the offsets still
    // count from the start of the whole text.
    EXPECT_EQ(offsets, (std::vector<ULONG>{9, 20, 25}));

    auto scanned = MakeComObject<RecordingCallbacks>(u"One dog. Two", 200);
    IDispatch* source = static_cast<ITranslationSource*>(scanned.get());
    LONG length = -1;
    ASSERT_EQ(as<ISentenceScanner>()->FindSentenceEnd(source, 0, &length), S_OK);
    EXPECT_EQ(length, 9);
    // The first call has read the whole text, since its 12 characters fit into one piece of 200.
    // The source has nothing more to give, so this call finds a length of 0.
    ASSERT_EQ(as<ISentenceScanner2>()->FindSentenceEnd(source, 0, nullptr, &length), S_OK);
    EXPECT_EQ(length, 0);

    setOption(u"StandInFaults", u"scanEndZero");
    auto again = MakeComObject<RecordingCallbacks>(u"A. B.");
    ASSERT_EQ(as<ISentenceScanner3>()->FindAllSentenceEnds(
                  static_cast<ITranslationSource*>(again.get()), 0, nullptr, 1000, ends.put()),
              S_OK);
    GetUI4Array(ends, offsets);
    EXPECT_EQ(offsets.front(), 0u);
}

TEST_F(StandInEngine, AlternativesServeBothListGenerations) {
    ComPtr<IDispatch> listObject;
    // 2 and 6 are where "book" starts and ends in "a book", not its start and length: the word is
    // four characters long.
    ASSERT_EQ(as<IAlternateWords3>()->GetAlternateWordListInSentence(
                  text(u"a book").get(), 2, 6, 1, text(u"本").get(), 1, 4, listObject.put()),
              S_OK);
    auto list2 = listObject.query<IAlternateWordList2>();
    auto list1 = listObject.query<IAlternateWordList>();
    ASSERT_TRUE(list1 && list2);
    LONG count = 0;
    list2->GetCount(&count);
    ASSERT_EQ(count, 4);
    BSTR translation = nullptr;
    list1->GetTranslation(3, &translation);
    EXPECT_EQ(ComBstr(translation).str(), u"本");
    SysFreeString(translation);
    LONG flag = 0;
    list1->GetFlag(0, &flag);
    EXPECT_EQ(flag, 1);
    LONG matches = 0;
    // The list was made for "book", and a query in capitals still matches it.
    list2->MatchesQuery(text(u"BOOK").get(), 0, text(u"x").get(), 0, 0, 1, 0, &matches);
    EXPECT_EQ(matches, 1);
    EXPECT_EQ(list1->Learn(2), S_OK);
    // The list has four entries, so 9 is out of range and refused.
    EXPECT_EQ(list1->Learn(9), E_INVALIDARG);

    // "a book" translated as "本": replacing with alternative 1 rebuilds the arrays.
    AlignedWord article{{{0, 1}}, {}, 0, 1, 8, 8};
    // Ranges here are a start and a length, unlike the offsets passed to the list: {2, 4} is
    // "book" and {0, 1} is its translation. The article has no target range, as nothing in the
    // translation stands for it.
    AlignedWord book{{{2, 4}}, {{0, 1}}, 0, 4, 1, 1};
    std::array<ComVariant, 10> arrays;
    WordArrayVariants pointers;
    // The pointers refer to the test's own variants, which ReplaceInTranslation both reads and
    // rewrites, so the result is later read back through the same ten pointers.
    for (size_t i = 0; i < 10; ++i)
        pointers[i] = &arrays[i];
    ASSERT_EQ(PutWordArrays({article, book}, pointers), S_OK);
    // Passed by address and changed by the call, so it has to be a real BSTR, and what it holds
    // afterwards is freed here. The translation grows from one character to two, and the word's
    // target range has to grow with it.
    BSTR sentence = SysAllocString(u"本");
    ASSERT_EQ(list2->ReplaceInTranslation(text(u"a book").get(), 2, 6, pointers[0], pointers[1],
                                          pointers[2], pointers[3], pointers[4], pointers[5], 1,
                                          &sentence, pointers[6], pointers[7], pointers[8],
                                          pointers[9]),
              S_OK);
    EXPECT_EQ(ComBstr(sentence).str(), u"帳簿");
    SysFreeString(sentence);
    std::vector<AlignedWord> rebuilt;
    ASSERT_EQ(GetWordArrays(pointers, rebuilt), S_OK);
    EXPECT_EQ(rebuilt[1].target[0].length, 2u);
}

TEST_F(StandInEngine, OldestAlternativesGiveSixArrays) {
    // SetUp has already started an engine without this profile, so the profile is set first and
    // the engine then started again.
    ScopedStandInProfile profile("alternatesV1");
    startEngine();
    EXPECT_FALSE(as<IAlternateWords3>());
    std::array<ComVariant, 6> arrays;
    ASSERT_EQ(as<IAlternateWords>()->GetAlternateWords(
                  text(u"light").get(), 0, text(u"").get(), 0, 0, arrays[0].put(), arrays[1].put(),
                  arrays[2].put(), arrays[3].put(), arrays[4].put(), arrays[5].put()),
              S_OK);
    std::vector<ULONG> targetPoses;
    ASSERT_EQ(GetUI4Array(arrays[2], targetPoses), S_OK);
    EXPECT_EQ(targetPoses, (std::vector<ULONG>{1, 3}));
    BSTR chosen = nullptr;
    LONG o2 = 0, o3 = 0, o4 = 0, o5 = 0;
    ASSERT_EQ(as<IAlternateWords>()->ChooseAlternateWord(text(u"light").get(), 0, text(u"").get(),
                                                         0, 0, 1, 1, &chosen, &o2, &o3, &o4, &o5),
              S_OK);
    EXPECT_EQ(ComBstr(chosen).str(), u"軽い");
    SysFreeString(chosen);
    EXPECT_EQ(o3, 3);
    EXPECT_EQ(o4, 5);
}

TEST_F(StandInEngine, ContextPartOfSpeechAndLookup) {
    auto reader = MakeComObject<RecordingCallbacks>(std::u16string(450, u'a'), 200);
    ComPtr<IDispatch> context;
    ASSERT_EQ(as<IContextBuilder>()->BuildContext(static_cast<ITranslationSource*>(reader.get()),
                                                  nullptr, context.put()),
              S_OK);
    EXPECT_TRUE(context);
    // 450 characters in pieces of 200 take reads of 200, 200 and 50, and a fourth that finds
    // nothing left.
    EXPECT_EQ(reader->reads, 4u);

    BSTR name = nullptr;
    as<IPartOfSpeechNames>()->GetPartOfSpeechName(6, &name);
    EXPECT_EQ(ComBstr(name).str(), u"Prepositional Phrase");
    SysFreeString(name);

    // The shipped dictionary's four entries, without EDICT's.
    setOption(u"StandInInstalledDictionaries", u"0");
    ComPtr<IDispatch> lookupObject;
    ASSERT_EQ(as<IDictionaryBrowsing>()->CreateDictionaryLookup(nullptr, lookupObject.put()), S_OK);
    // Counts the results and the closing call apart: a call with an entry is a hit, one with null
    // marks the end of the lookup. The test expects the end exactly once.
    struct Hits : DispatchObject<IDictionaryBrowsingLookupResultCallback> {
        HRESULT LookupResult(IDispatch* entry) override {
            (entry ? hits : ends)++;
            return S_OK;
        }
        int hits = 0;
        int ends = 0;
    };
    auto hits = MakeComObject<Hits>();
    ASSERT_EQ(lookupObject.query<IDictionaryLookup>()->Lookup(
                  text(u"Book").get(), nullptr, text(u"Exact").get(), nullptr, hits.get()),
              S_OK);
    EXPECT_EQ(hits->hits, 4);
    EXPECT_EQ(hits->ends, 1);
}

TEST_F(StandInEngine, GenerationsFollowTheProfile) {
    ScopedStandInProfile profile("gen1,scanner2,noFeatures");
    // Made while the profile is in force, unlike the fixture's engine, which was started before it
    // and is not used here.
    EngineInfoObject info(EngineVersions(u"EnglishJapanese Standard").front());
    ComPtr<IDispatch> made;
    ASSERT_EQ(info.CreateEngine(made.put()), S_OK);
    EXPECT_FALSE(made.query<ITranslationEngine3>());
    EXPECT_FALSE(made.query<ITranslationEngine2>());
    EXPECT_TRUE(made.query<ITranslationEngine>());
    EXPECT_FALSE(made.query<ISentenceScanner3>());
    EXPECT_TRUE(made.query<ISentenceScanner2>());
    EXPECT_FALSE(made.query<IFeaturesSupported>());
}

// Progress as the caller asks for it, counted in characters; a failing
// answer is a cancel, not an engine error.
TEST_F(StandInEngine, ProgressFollowsTheFrequencyAndAFailingAnswerCancels) {
    setOption(u"StandInSynchronous", u"1");
    const std::u16string source = u"Good dog. Bad cat. Good book.";
    struct Case {
        FLOAT frequency;
        HRESULT answer;
        int notes;
        size_t sentences;
        LONG normally;
    };
    // Below 0 no notes are asked for; 0 asks for one after each of the three sentences; 3600
    // seconds do not pass during the test, so none comes. In the last row the first note is
    // answered with E_ABORT, which leaves one note, one sentence and an abnormal end.
    for (const Case& row : {Case{-1, S_OK, 0, 3, 1}, Case{0, S_OK, 3, 3, 1},
                            Case{3600, S_OK, 0, 3, 1}, Case{0, E_ABORT, 1, 1, 0}}) {
        SCOPED_TRACE(row.frequency);
        auto callbacks = MakeComObject<RecordingCallbacks>(source);
        // Frequency and answer are set before the start, because in synchronous mode the whole
        // translation happens inside that call.
        callbacks->frequency = row.frequency;
        callbacks->progressAnswer = row.answer;
        IDispatch* self = static_cast<ITranslationSource*>(callbacks.get());
        ComPtr<IDispatch> job;
        // The recorder is the error sink as well, so the check for no errors below would notice
        // one raised by the cancel.
        ASSERT_EQ(engine->StartTranslation(self, self, self, self, job.put()), S_OK);
        EXPECT_EQ(callbacks->progressNotes, row.notes);
        EXPECT_EQ(callbacks->sentences.size(), row.sentences);
        EXPECT_EQ(callbacks->terminatedNormally, row.normally);
        EXPECT_TRUE(callbacks->errors.empty()) << "a cancel is no engine error";
        if (row.notes == 3) {
            EXPECT_EQ(callbacks->bytesProcessed, INT(source.size()));
        }
    }
}

TEST_F(StandInEngine, ScriptedErrorNumbersThatDoNotFitAreIgnored) {
    setOption(u"StandInSynchronous", u"1");
    // 99999999999 is too large for a LONG, whose highest value is 2147483647, 2147483648 is one
    // above it, and x is no number. That leaves 2:7:text, and the bad entries before it do not
    // keep it from being reported.
    setOption(u"StandInErrors", u"99999999999:2:text;3:2147483648:none;2:7:text;x:1:none");
    auto callbacks = MakeComObject<RecordingCallbacks>(u"Good dog.");
    IDispatch* self = static_cast<ITranslationSource*>(callbacks.get());
    ComPtr<IDispatch> job;
    ASSERT_EQ(engine->StartTranslation(self, self, self, self, job.put()), S_OK);
    ASSERT_EQ(callbacks->errors.size(), 1u);
    EXPECT_EQ(callbacks->errors[0].severity, 2);
    EXPECT_EQ(callbacks->errors[0].code, 7);
}

// An object that would hold itself (the options as their own error sink,
// the engine as its own options or error sink) is refused, and freed.
TEST(StandInOptions, ObjectsThatWouldHoldThemselvesAreRefusedAndFreed) {
    // Taken before the block below, which releases everything it makes. Two objects holding each
    // other would survive the block and leave the count higher.
    long before = StandInObjectsAlive();
    {
        auto options = MakeComObject<EngineOptionsObject>(u"builtin://EnglishJapanese.SD");
        IDispatch* self = static_cast<IEngineOptions2*>(options.get());
        EXPECT_EQ(options->SetErrorSink(self), E_INVALIDARG);
        EXPECT_EQ(options->CheckUserDictionary(text(u"file:///nowhere/missing.UD").get(), 0),
                  E_FAIL);
        EngineInfoObject info(EngineVersions(u"EnglishJapanese Standard").front());
        ComPtr<IDispatch> engineObject;
        ASSERT_EQ(info.CreateEngine(engineObject.put()), S_OK);
        auto engine = engineObject.query<ITranslationEngine3>();
        EXPECT_EQ(engine->SetPreferences(engineObject.get()), E_INVALIDARG);
        EXPECT_EQ(engine->SetErrorSink(engineObject.get()), E_INVALIDARG);
        // The engine takes these options as its preferences in the next line; if they held the
        // engine in turn, the two would keep each other alive.
        EXPECT_EQ(options->SetErrorSink(engineObject.get()), E_INVALIDARG);
        EXPECT_EQ(engine->SetPreferences(self), S_OK);
        EXPECT_EQ(engine->SetErrorSink(nullptr), S_OK);
    }
    EXPECT_EQ(StandInObjectsAlive(), before);
}

// A dictionary name may come from any caller: devices, pipes, folders and
// oversized files are refused with an error, never read.
TEST(StandInOptions, CheckUserDictionaryRefusesWhatIsNotARegularFileOfBoundedSize) {
    TempDir folder("standin-check");
    auto pipe = folder.path() / "pipe.UD";
    // Opening a pipe for reading normally blocks until someone writes, so a check that simply
    // opened it would hang the test.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    auto large = folder.path() / "large.UD";
    std::ofstream(large).put('#');
    // Extends the file to 33 MiB without writing the data, which makes it too large at little
    // cost.
    std::filesystem::resize_file(large, 33u * 1024 * 1024);
    auto good = folder.path() / "good.UD";
    std::ofstream(good) << "book\tユーザー本\tNoun\n";
    auto callbacks = MakeComObject<RecordingCallbacks>(u"");
    auto options = MakeComObject<EngineOptionsObject>(u"builtin://EnglishJapanese.SD");
    options->SetErrorSink(static_cast<ITranslationError*>(callbacks.get()));
    auto check = [&](const std::filesystem::path& path) {
        return options->CheckUserDictionary(text(u"file://" + Utf8ToUtf16(path.string())).get(), 0);
    };
    EXPECT_EQ(check("/dev/zero"), E_FAIL);
    EXPECT_EQ(check(pipe), E_FAIL);
    EXPECT_EQ(check(folder.path()), E_FAIL);
    EXPECT_EQ(check(large), E_FAIL);
    EXPECT_EQ(check(good), S_OK);
    // One error for each of the four refusals and none for the good file.
    ASSERT_EQ(callbacks->errors.size(), 4u);
    for (const auto& error : callbacks->errors)
        EXPECT_EQ(error.code, kErrorCannotOpenDictionary);
}

namespace {

// Reads the bytes as they are; a file that cannot be opened gives an empty string.
std::string contentsOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

// Added words land in the user dictionary file as lines the engine reads;
// what would break the file or reach past user dictionaries is refused.
TEST(StandInDictionaryBrowser, AddsWordsToUserDictionaryFilesOnly) {
    TempDir folder("standin-addword");
    const auto mine = folder.path() / "Mine.UD";
    // The last line has no line end, so AddWord has to close it before adding its own. Otherwise
    // "Noun" and "dog" would run together.
    std::ofstream(mine) << "cat\t猫\tNoun";
    const auto pipe = folder.path() / "pipe.UD";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    auto url = [](const std::filesystem::path& path) {
        return u"file://" + Utf8ToUtf16(path.string());
    };
    auto browser = MakeComObject<DictionaryBrowserObject>();
    // The rows run in order on the same files, so the accepted words appear in Mine.UD in the
    // order of the table.
    struct Case {
        const char* name;
        ComPtr<IDispatch> entry;
        std::u16string dictionary;
        HRESULT result;
    } cases[] = {
        {"a word", entryOf(u"dog", u"犬", u"Noun"), url(mine), S_OK},
        {"an unknown part of speech", entryOf(u"run", u"走る", u""), url(mine), S_OK},
        {"a new file", entryOf(u"bird", u"鳥", u"Noun"), url(folder.path() / "New.UD"), S_OK},
        {"no translation", entryOf(u"fish", u"", u"Noun"), url(mine), E_INVALIDARG},
        {"a tab", entryOf(u"fi\tsh", u"魚", u"Noun"), url(mine), E_INVALIDARG},
        {"a line break", entryOf(u"fish", u"魚\n#", u"Noun"), url(mine), E_INVALIDARG},
        {"a comment", entryOf(u"#fish", u"魚", u"Noun"), url(mine), E_INVALIDARG},
        {"a system dictionary", entryOf(u"fish", u"魚", u"Noun"), url(folder.path() / "Main.SD"),
         E_INVALIDARG},
        {"a shipped dictionary", entryOf(u"fish", u"魚", u"Noun"), u"builtin://EnglishJapanese.UD",
         E_INVALIDARG},
        {"a pipe", entryOf(u"fish", u"魚", u"Noun"), url(pipe), E_INVALIDARG},
        {"another object",
         ComPtr<IDispatch>(
             static_cast<ITranslationError*>(MakeComObject<RecordingCallbacks>(u"").get())),
         url(mine), E_INVALIDARG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(browser->AddWord(c.entry.get(), nullptr, text(c.dictionary).get()), c.result);
    }
    // Holds the old line and the two accepted words and nothing of the refused ones. The empty
    // part of speech is written as "Unknown".
    EXPECT_EQ(contentsOf(mine), "cat\t猫\tNoun\ndog\t犬\tNoun\nrun\t走る\tUnknown\n");
    EXPECT_EQ(contentsOf(folder.path() / "New.UD"), "bird\t鳥\tNoun\n");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Main.SD"));

    // The engine reads the added word back.
    DictionaryFileError error = DictionaryFileError::None;
    auto loaded = Dictionary::Load(mine, &error);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->Find(u"dog").size(), 1u);
    EXPECT_EQ(loaded->Find(u"dog").front().translation, u"犬");
}

TEST(StandInDictionaryBrowser, LooksAWordUpInTheOptionsDictionariesOrThePairs) {
    // The shipped dictionaries alone, without the machine's EDICT.
    struct NoEdict {
        // Set for the test's own process before the browser is made and removed when the test
        // ends, also after a failed ASSERT.
        NoEdict() { setenv("QN_STANDIN_INSTALLED_DICTIONARIES", "0", 1); }
        ~NoEdict() { unsetenv("QN_STANDIN_INSTALLED_DICTIONARIES"); }
    } noEdict;
    TempDir folder("standin-browse");
    const auto mine = folder.path() / "Mine.UD";
    std::ofstream(mine) << "book\tユーザー本\tNoun\n";
    auto browser = MakeComObject<DictionaryBrowserObject>();
    EXPECT_EQ(browser->Command(0, text(u"Book").get(), text(u"English to Japanese").get()), S_OK);
    EXPECT_EQ(browser->LastWord(), u"Book");
    EXPECT_EQ(browser->LastEntries().size(), 4u) << "the shipped dictionary's entries";

    // From here on the options decide: their dictionary gives one entry for "book", where the
    // language pair gave four.
    auto options = MakeComObject<EngineOptionsObject>(u"file://" + Utf8ToUtf16(mine.string()));
    EXPECT_EQ(browser->SetOptions(static_cast<IEngineOptions2*>(options.get())), S_OK);
    EXPECT_EQ(browser->Command(0, text(u"book").get(), text(u"English to Japanese").get()), S_OK);
    EXPECT_EQ(browser->LastEntries(), (std::vector<std::u16string>{u"book\tユーザー本\tNoun"}));
    // A word that is not found is still a success; the entries of the lookup before must be gone.
    EXPECT_EQ(browser->Command(0, text(u"nothing-like-it").get(), text(u"").get()), S_OK);
    EXPECT_TRUE(browser->LastEntries().empty());
}
