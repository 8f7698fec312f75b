// One megabyte of English translated sentence by sentence as the editor does
// it, beside the stand-in translating the same sentences directly, in one
// benchmark and with the same engine mode, taking turns at going first so
// that both sides meet the same load. The editor's road: a BackgroundTranslator
// driven from the user-interface thread's idle processing, handed sentences
// in batches and fed more while it works, its results taken in as they are
// announced. The direct road: each sentence its own StartTranslation, its
// Done awaited, on one thread. Mode 0 is the engine on a thread of its own
// (calling back from there), mode 1 the engine calling back before
// StartTranslation returns. The overhead per sentence is the editor's time
// per sentence less the direct one. The editor's road also reports the
// longest time the user-interface thread spent on one event and how often
// per sentence that thread slept or was made to give way.

#include "bench/englishmegabyte.h"
#include "bench/pairedbenchmark.h"
#include "editor/document/backgroundtranslator.h"
#include "engine/enginegenerations.h"
#include "engine/engineoptionsptr.h"
#include "framework/memorytranslationsource.h"
#include "platform/com/apartment.h"
#include "platform/com/arrayvalues.h"
#include "platform/engine/sentencescanner.h"
#include "platform/engine/standin/catalog.h"
#include "platform/engine/standin/engineinfoobject.h"
#include "platform/engine/standin/recordingcallbacks.h"
#include "platform/engine/translationengine.h"
#include "platform/ui/uiapplication.h"
#include "platform/ui/windowmessage.h"

#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <sys/resource.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The editor's source text ends its lines with LF.
const std::u16string& englishText() {
    static const std::u16string text = EnglishMegabyte(u"\n");
    return text;
}

ComPtr<IDispatch> makeEngine(bool synchronous) {
    EngineInfoObject info(EngineVersions(u"EnglishJapanese Standard").front());
    ComPtr<IDispatch> engine;
    info.CreateEngine(engine.put());
    if (synchronous)
        EngineOptionsPtr(EngineGenerations(engine.get()).GetPreferences().get())
            .SetOption(u"StandInSynchronous", u"1");
    return engine;
}

// The sentences of the text as the engine finds them.
const std::vector<std::u16string>& sentences() {
    static const std::vector<std::u16string> found = [] {
        auto scanner = makeEngine(false).query<ISentenceScanner3>();
        auto source = MakeComObject<MemoryTranslationSource>(englishText());
        ComVariant ends;
        scanner->FindAllSentenceEnds(static_cast<ITranslationSource*>(source.get()), 0, nullptr,
                                     1000, ends.put());
        std::vector<std::u16string> pieces;
        size_t begin = 0;
        for (uint32_t end : ReadArrayValues(ends).values) {
            pieces.push_back(englishText().substr(begin, end - begin));
            begin = end;
        }
        return pieces;
    }();
    return found;
}

double threadBusyMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

// The program's application, made once, with the idle processing of a
// document that translates every sentence in turn.
class EditorLikeApp : public UiApplication {
public:
    EditorLikeApp(int& argc, char** argv) : UiApplication(argc, argv) {
        CoInitialize(nullptr);
        SetMainWindow(&mainWindow_);
    }

    // Translates every sentence; false when a sentence failed.
    bool TranslateAll(IDispatch* engine) {
        engine_ = engine;
        next_ = 0;
        taken_ = 0;
        failed_ = false;
        longestEvent_ = Clock::duration::zero();
        longestBusy_ = 0;
        PostMessage(MainWindowHandle(), WM_KICKIDLE, 0, 0);
        exec();
        translator_.reset();
        return !failed_ && taken_ == sentences().size();
    }
    double LongestEventMilliseconds() const {
        return std::chrono::duration<double, std::milli>(longestEvent_).count();
    }
    // Of that, the longest time the thread itself ran: the rest it waited
    // or the machine gave to other threads.
    double LongestBusyMilliseconds() const { return longestBusy_; }

protected:
    // The editor's scheduling in short: batches ahead, fed at half, every
    // announced result taken at once.
    bool OnIdle(LONG count) override {
        UiApplication::OnIdle(count);
        if (!translator_) {
            if (next_ == sentences().size() || failed_) {
                exit(0);
                return false;
            }
            translator_ = std::make_unique<BackgroundTranslator>(engine_.get());
            for (BackgroundTranslator::Sentence& sentence : nextBatch(kAhead))
                translator_->AddSentence(std::move(sentence));
            translator_->Start();
        }
        for (;;) {
            auto state = translator_->GetState();
            if (state == BackgroundTranslator::kRunning)
                break;
            failed_ = failed_ || state == BackgroundTranslator::kFailed;
            benchmark::DoNotOptimize(translator_->GetOutputText());
            benchmark::DoNotOptimize(translator_->GetWordRecords());
            if (!translator_->NextSentence() || failed_)
                break;
            ++taken_;
        }
        if (translator_->SentencesLeft() < kAhead / 2 && !failed_) {
            std::vector<BackgroundTranslator::Sentence> batch =
                nextBatch(kAhead - translator_->SentencesLeft());
            // A worker that ran dry has ended: the next one takes them.
            if (!translator_->AddSentences(batch))
                next_ -= batch.size();
        }
        if (translator_->SentencesLeft() == 0 || failed_) {
            translator_.reset();
            PostMessage(MainWindowHandle(), WM_KICKIDLE, 0, 0);
        }
        return false;
    }

    bool notify(QObject* receiver, QEvent* event) override {
        if (depth_++ > 0) {
            bool result = UiApplication::notify(receiver, event);
            --depth_;
            return result;
        }
        Clock::time_point started = Clock::now();
        double startedBusy = threadBusyMilliseconds();
        bool result = UiApplication::notify(receiver, event);
        longestEvent_ = std::max(longestEvent_, Clock::now() - started);
        longestBusy_ = std::max(longestBusy_, threadBusyMilliseconds() - startedBusy);
        --depth_;
        return result;
    }

private:
    QWidget mainWindow_;
    ComPtr<IDispatch> engine_;
    static constexpr size_t kAhead = 256;

    std::vector<BackgroundTranslator::Sentence> nextBatch(size_t count) {
        std::vector<BackgroundTranslator::Sentence> batch;
        for (; next_ < sentences().size() && batch.size() < count; ++next_)
            batch.push_back({int32_t(next_), sentences()[next_], {}, false});
        return batch;
    }

    std::unique_ptr<BackgroundTranslator> translator_;
    size_t next_ = 0;
    size_t taken_ = 0;
    bool failed_ = false;
    int depth_ = 0;
    Clock::duration longestEvent_{};
    double longestBusy_ = 0;
};

EditorLikeApp& app() {
    static int argc = 1;
    static char name[] = "workers_bench";
    static char* argv[] = {name, nullptr};
    static auto* made = new EditorLikeApp(argc, argv);
    return *made;
}

// Each sentence its own translation, its callbacks answered on this thread.
bool translateEachWith(IDispatch* engine) {
    auto engine3 = ComPtr<IDispatch>(engine).query<ITranslationEngine3>();
    for (const std::u16string& sentence : sentences()) {
        auto callbacks = MakeComObject<RecordingCallbacks>(sentence, 32000, true);
        // As the editor's workers, no progress notes.
        callbacks->frequency = -1;
        IDispatch* self = static_cast<ITranslationSource*>(callbacks.get());
        ComPtr<IDispatch> job;
        engine3->StartTranslation(self, self, self, nullptr, job.put());
        if (!callbacks->WaitForDone(60000))
            return false;
    }
    return true;
}

// Translates each sentence on a thread of the multithreaded apartment, as
// the worker does, with an engine of that mode made there; false when one
// never finished.
bool translateEachDirectly(bool synchronous) {
    bool done = false;
    std::thread([&] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        done = translateEachWith(makeEngine(synchronous).get());
        CoUninitialize();
    }).join();
    return done;
}

// The times the calling thread slept (waited for something) and was made
// to give its processor to another thread, so far.
std::pair<double, double> threadSwitches() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return {double(usage.ru_nvcsw), double(usage.ru_nivcsw)};
}

void BM_WorkersBesideDirect(benchmark::State& state) {
    app();
    sentences();
    const bool synchronous = state.range(0) != 0;
    ComPtr<IDispatch> engine = makeEngine(synchronous);
    bool failed = false;
    double longest = 0;
    double busy = 0;
    double slept = 0;
    double preempted = 0;
    RunPaired(
        state, "direct",
        [&] {
            const auto [sleptBefore, preemptedBefore] = threadSwitches();
            failed = !app().TranslateAll(engine.get()) || failed;
            const auto [sleptAfter, preemptedAfter] = threadSwitches();
            slept += sleptAfter - sleptBefore;
            preempted += preemptedAfter - preemptedBefore;
            longest = std::max(longest, app().LongestEventMilliseconds());
            busy = std::max(busy, app().LongestBusyMilliseconds());
        },
        [&] { failed = !translateEachDirectly(synchronous) || failed; });
    if (failed)
        state.SkipWithError("a sentence failed");
    const double count = double(sentences().size());
    const double translated = count * double(state.iterations());
    state.counters["sentences"] = count;
    state.counters["ours_us_per_sentence"] = state.counters["ours_ms"] * 1000 / count;
    state.counters["direct_us_per_sentence"] = state.counters["direct_ms"] * 1000 / count;
    state.counters["overhead_us_per_sentence"] =
        (state.counters["ours_ms"] - state.counters["direct_ms"]) * 1000 / count;
    // Each sleep of the user-interface thread costs a wake-up through the
    // kernel; they do not depend on the machine's load as times do.
    state.counters["ui_sleeps_per_sentence"] = slept / translated;
    state.counters["ui_preempted_per_sentence"] = preempted / translated;
    state.counters["longest_loop_gap_ms"] = longest;
    state.counters["longest_busy_ms"] = busy;
}

} // namespace

BENCHMARK(BM_WorkersBesideDirect)->Arg(0)->Arg(1)->PAIRED_BENCHMARK_OPTIONS;
