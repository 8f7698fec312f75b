// One megabyte of English translated sentence by sentence as the editor does
// it: a BackgroundTranslator per sentence started from the user-interface
// thread's idle processing, the engine on that thread, its callbacks served
// there through the apartments, the next sentence started once WM_KICKIDLE
// says the last one is done. Beside it, to see where the time goes, the
// stand-in called directly on one thread (the engine calls back before
// StartTranslation returns), and called per sentence without a worker (the
// engine's own thread calls back through proxies while the caller waits).
// The overhead per sentence is the time per sentence of the editor's path
// less that of the direct call. The editor's path with an engine that calls
// back at once shows what the workers themselves cost. The editor's path also reports the longest
// time the user-interface thread spent on one event, that is, the longest
// gap between two turns of its loop, how much of it the thread itself ran,
// and how often per sentence that thread slept or was made to give way.

#include "bench/englishmegabyte.h"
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
        failed_ = false;
        longestEvent_ = Clock::duration::zero();
        longestBusy_ = 0;
        PostMessage(MainWindowHandle(), WM_KICKIDLE, 0, 0);
        exec();
        translator_.reset();
        return !failed_ && next_ == sentences().size();
    }
    double LongestEventMilliseconds() const {
        return std::chrono::duration<double, std::milli>(longestEvent_).count();
    }
    // Of that, the longest time the thread itself ran: the rest it waited
    // or the machine gave to other threads.
    double LongestBusyMilliseconds() const { return longestBusy_; }

protected:
    bool OnIdle(LONG count) override {
        UiApplication::OnIdle(count);
        if (translator_) {
            auto state = translator_->GetState();
            if (state == BackgroundTranslator::kRunning)
                return false;
            failed_ = failed_ || state == BackgroundTranslator::kFailed;
            benchmark::DoNotOptimize(translator_->GetOutputText());
            benchmark::DoNotOptimize(translator_->GetWordRecords());
            translator_.reset();
            PostMessage(MainWindowHandle(), WM_KICKIDLE, 0, 0);
            return false;
        }
        if (next_ == sentences().size() || failed_) {
            exit(0);
            return false;
        }
        translator_ = std::make_unique<BackgroundTranslator>(engine_.get());
        translator_->sentenceIndex = int32_t(next_);
        translator_->SetText(sentences()[next_++]);
        translator_->Start();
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
    std::unique_ptr<BackgroundTranslator> translator_;
    size_t next_ = 0;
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

void reportPerSentence(benchmark::State& state) {
    state.counters["sentences"] = double(sentences().size());
    state.counters["us_per_sentence"] =
        benchmark::Counter(double(sentences().size()) * double(state.iterations()) * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Translates each sentence with `engine`, the callbacks served on this thread.
void translateEachDirectly(benchmark::State& state, IDispatch* engine) {
    sentences();
    auto engine3 = ComPtr<IDispatch>(engine).query<ITranslationEngine3>();
    for (auto _ : state) {
        for (const std::u16string& sentence : sentences()) {
            auto callbacks = MakeComObject<RecordingCallbacks>(sentence, 32000, true);
            IDispatch* self = static_cast<ITranslationSource*>(callbacks.get());
            ComPtr<IDispatch> job;
            engine3->StartTranslation(self, self, self, nullptr, job.put());
            if (!callbacks->WaitForDone(60000)) {
                state.SkipWithError("no Done");
                return;
            }
        }
    }
    reportPerSentence(state);
}

void StandInDirectlyOnOneThread(benchmark::State& state) {
    app();
    translateEachDirectly(state, makeEngine(true).get());
}

void StandInPerSentenceThroughApartments(benchmark::State& state) {
    app();
    translateEachDirectly(state, makeEngine(false).get());
}

// The times the calling thread slept (waited for something) and was made
// to give its processor to another thread, so far.
std::pair<double, double> threadSwitches() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return {double(usage.ru_nvcsw), double(usage.ru_nivcsw)};
}

void translateEachThroughWorkers(benchmark::State& state, IDispatch* engine) {
    sentences();
    double longest = 0;
    double busy = 0;
    const auto [sleptBefore, preemptedBefore] = threadSwitches();
    for (auto _ : state) {
        if (!app().TranslateAll(engine)) {
            state.SkipWithError("a sentence failed");
            return;
        }
        longest = std::max(longest, app().LongestEventMilliseconds());
        busy = std::max(busy, app().LongestBusyMilliseconds());
    }
    const auto [slept, preempted] = threadSwitches();
    const double translated = double(sentences().size()) * double(state.iterations());
    reportPerSentence(state);
    // Each sleep of the user-interface thread costs a wake-up through the
    // kernel; they do not depend on the machine's load as times do.
    state.counters["ui_sleeps_per_sentence"] = (slept - sleptBefore) / translated;
    state.counters["ui_preempted_per_sentence"] = (preempted - preemptedBefore) / translated;
    state.counters["longest_loop_gap_ms"] = longest;
    state.counters["longest_busy_ms"] = busy;
}

void WorkerPerSentence(benchmark::State& state) {
    translateEachThroughWorkers(state, makeEngine(false).get());
}

// The engine calls back before StartTranslation returns, on the thread it
// lives on: what is left is the workers' own cost.
void WorkerPerSentenceSynchronousEngine(benchmark::State& state) {
    translateEachThroughWorkers(state, makeEngine(true).get());
}

double smallest(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

} // namespace

BENCHMARK(StandInDirectlyOnOneThread)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", smallest);
BENCHMARK(StandInPerSentenceThroughApartments)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", smallest);
BENCHMARK(WorkerPerSentence)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", smallest);
BENCHMARK(WorkerPerSentenceSynchronousEngine)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", smallest);
