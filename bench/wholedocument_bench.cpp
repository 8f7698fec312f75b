// A whole document as a user goes through it in the editor: a text file of
// 1 or 5 MB of English opened into a new document (offscreen, with the
// editor's windows and views), its sentence ends found, and every sentence
// translated through the editor's workers, all driven by the editor's own
// loop and idle processing. Beside it, in the same iteration, the stand-in
// engine does the same work directly on one thread: its sentence-end scan of
// the whole text, and one translation of the whole text with its callbacks
// answered on that thread, once on each processor the repetition keeps,
// their mean counted (the most its slowest took over its fastest,
// "engine_processor_spread"). The counters give each phase on both sides, the
// ratios ("times_engine", below 1.5 is the goal), and the longest time the
// user-interface thread spent on one event while sentence ends were found
// and while the document was translated, the processor time it used and
// the pages it touched afresh while sentence ends were found, and the
// processor time it used while translating: in all, the most in one event,
// and how many events took over 16 ms; the tail: how long the window still
// wrote results after the worker had ended; and how long the command that
// closes the document took, the longest event until what it held was freed
// in idle time, and how long that freeing took. Each
// repetition of both runs on processors of one speed ("kept_processors", and
// the most their trial times differed by, "kept_processor_spread"; see
// equalprocessors.h). BM_SentenceEnds goes only as far as the sentence ends
// (and the panes' rows for them), beside the engine's own scan.

#include "bench/editorbench.h"
#include "bench/equalprocessors.h"
#include "editor/document/filelanguagechoice.h"
#include "editor/document/translatorassistantdoc.h"
#include "editor/ui/teview.h"
#include "framework/appbase.h"
#include "framework/deferredfreeing.h"
#include "framework/memorytranslationsource.h"
#include "platform/com/arrayvalues.h"
#include "platform/engine/sentencescanner.h"
#include "platform/testing/tempdir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <utility>

namespace {

// What the window saw of the worker while it translated, after each event:
// the last time it still had sentences to begin, and the first time it had
// begun its last one, with every sentence needing translation handed to
// it, and how many results the window had yet to take then. What the
// window does after the worker's end is the tail of the road; seen between
// events, the worker ended within the event between those two times.
class WorkerEnd {
public:
    explicit WorkerEnd(TranslatorAssistantDoc& document) : document_(document) {
        const SentenceDatabase& database = document.GetSentenceDatabase();
        for (int32_t index = database.NextSentenceNeedingTranslation(0);
             index < database.GetSentenceCount();
             index = database.NextSentenceNeedingTranslation(index + 1))
            last_ = index;
    }

    void Look() {
        const BackgroundTranslator* translator = document_.GetTranslator();
        if (ended_ || !translator)
            return;
        if (translator->LastSentenceIndex() < last_ || translator->SentencesWaiting() > 0) {
            busy_ = Clock::now();
            return;
        }
        ended_ = Clock::now();
        resultsLeft_ = translator->SentencesLeft();
    }
    // From the worker's end to `end`, at least and at most.
    double LeastTailMs(Clock::time_point end) const {
        return MillisecondsBetween(ended_.value_or(end), end);
    }
    double MostTailMs(Clock::time_point end) const {
        return busy_ ? MillisecondsBetween(*busy_, end) : 0;
    }
    // 0 when the worker ended within the event that took its last result.
    size_t ResultsLeft() const { return resultsLeft_; }

private:
    TranslatorAssistantDoc& document_;
    int32_t last_ = -1;
    std::optional<Clock::time_point> busy_;
    std::optional<Clock::time_point> ended_;
    size_t resultsLeft_ = 0;
};

// The engine's own sentence-end scan of the text; the count of sentences.
size_t EngineScan(IDispatch* engine, const std::u16string& text) {
    auto scanner = ComPtr<IDispatch>(engine).query<ISentenceScanner3>();
    auto source = MakeComObject<MemoryTranslationSource>(text);
    ComVariant ends;
    scanner->FindAllSentenceEnds(static_cast<ITranslationSource*>(source.get()), 0, nullptr, 1000,
                                 ends.put());
    return ReadArrayValues(ends).values.size();
}

// The engine's own translation of the text, on this thread.
bool EngineTranslate(IDispatch* engine, const std::u16string& text) {
    return EngineTranslation(engine, text) != nullptr;
}

struct EditorRun {
    double openMs = 0;
    // The longest event the window handled while the document opened.
    double longestOpenEventMs = 0;
    double scanMs = 0;
    double scanUiCpuMs = 0;
    double scanPageFaults = 0;
    double translateMs = 0;
    double translateUiCpuMs = 0;
    // From the worker's end to the last result written, at least and at
    // most, and the results the window had yet to take then (WorkerEnd).
    double tailMs = 0;
    double tailMostMs = 0;
    size_t tailResults = 0;
    double longestScanEventMs = 0;
    EventTimes translateEvents;
    double closeMs = 0;
    // The longest window event from the close command (itself included)
    // until what it left is freed, and the time until then.
    double closeLongestEventMs = 0;
    double closeSettledMs = 0;
    size_t sentences = 0;
    bool translated = false;
    LoopCounts translateLoop;
};

// With `translate` false the road ends once sentence ends are found.
EditorRun EditorRoad(const std::filesystem::path& file, bool translate = true) {
    EditorRun run;
    TheEditor().TakeEventTimes();
    Clock::time_point started = Clock::now();
    FileLanguageChoice() = "English";
    auto* document = dynamic_cast<TranslatorAssistantDoc*>(TheEditor().OpenDocumentFile(file));
    if (!document)
        return run;
    run.openMs = MillisecondsSince(started);
    run.longestOpenEventMs = TheEditor().TakeEventTimes().longestMs;

    started = Clock::now();
    const double scanCpuBefore = ThreadCpuMs();
    const double scanFaultsBefore = ThreadPageFaults();
    SentenceDatabase& database = document->GetSentenceDatabase();
    const std::optional<Clock::time_point> scanned = RunUntil([&] {
        return !document->GetScanner() &&
               database.FirstSentenceNeedingEndCheck() == database.GetSentenceCount() &&
               !TEView::AnyPaneHasDirtySentences();
    });
    run.scanMs = MillisecondsBetween(started, scanned.value_or(Clock::now()));
    run.scanUiCpuMs = ThreadCpuMs() - scanCpuBefore;
    run.scanPageFaults = ThreadPageFaults() - scanFaultsBefore;
    run.longestScanEventMs = TheEditor().TakeEventTimes().longestMs;
    run.sentences = size_t(database.GetSentenceCount());

    if (translate) {
        WorkerEnd workerEnd(*document);
        started = Clock::now();
        TheEditor().TakeLoopCounts();
        const double cpuBefore = ThreadCpuMs();
        document->OnTranslateAll();
        // The user's command arrives as a message, which starts idle processing.
        AppBase::PostKickIdle();
        const std::optional<Clock::time_point> translated = RunUntil([&] {
            workerEnd.Look();
            return !document->IsTranslationPending() && !document->GetTranslator() &&
                   database.NextSentenceNeedingTranslation(0) == database.GetSentenceCount();
        });
        run.translated = translated.has_value();
        run.translateMs = MillisecondsBetween(started, translated.value_or(Clock::now()));
        run.tailMs = translated ? workerEnd.LeastTailMs(*translated) : 0;
        run.tailMostMs = translated ? workerEnd.MostTailMs(*translated) : 0;
        run.tailResults = workerEnd.ResultsLeft();
        run.translateUiCpuMs = ThreadCpuMs() - cpuBefore;
        run.translateEvents = TheEditor().TakeEventTimes();
        run.translateLoop = TheEditor().TakeLoopCounts();
    }

    document->SetModifiedFlag(false);
    // Closing is one command of the user's, all in one event.
    TheEditor().TakeEventTimes();
    started = Clock::now();
    document->OnCloseDocument();
    run.closeMs = MillisecondsSince(started);
    // What the close left is freed in the window's idle time.
    RunUntil([] { return !DeferredFreeing::Pending(); });
    run.closeSettledMs = MillisecondsSince(started);
    run.closeLongestEventMs = std::max(run.closeMs, TheEditor().TakeEventTimes().longestMs);
    return run;
}

// The English file of `megabytes` MB, its text and the engine beside.
struct Fixture {
    explicit Fixture(size_t megabytes) {
        const std::string bytes = EnglishFile(megabytes);
        std::ofstream(file, std::ios::binary) << bytes;
        text = std::u16string(bytes.begin(), bytes.end());
        // Each side's engine loads the machine's dictionaries at its first
        // translation: outside both clocks.
        const std::filesystem::path line = folder / "line.txt";
        std::ofstream(line, std::ios::binary) << "The teacher gives the student a new book.\n";
        EditorRoad(line);
        EngineTranslate(engine.get(), u"The teacher gives the student a new book.\n");
    }
    TempDir folder{"wholedocument-bench"};
    std::filesystem::path file = folder / "english.txt";
    std::u16string text;
    ComPtr<IDispatch> engine = DirectEngine();
};

void BM_WholeDocument(benchmark::State& state) {
    const Fixture fixture(size_t(state.range(0)));
    const std::filesystem::path& file = fixture.file;
    const std::u16string& text = fixture.text;
    IDispatch* engine = fixture.engine.get();

    EditorRun sum;
    double engineScanMs = 0;
    double engineTranslateMs = 0;
    double longestScan = 0;
    double longestOpen = 0;
    double closeLongestEvent = 0;
    EventTimes translateEvents;
    bool editorFirst = true;
    double keptProcessors = 0;
    double processorSpread = 0;
    double engineSpread = 0;
    for (auto _ : state) {
        // Both engines' work on processors of one speed (equalprocessors.h).
        const EqualProcessors kept = KeepToEqualProcessors();
        keptProcessors += double(kept.processors.size());
        processorSpread = std::max(processorSpread, kept.spread);
        // The road's engine thread may have run on any kept processor, and
        // moves between threads: the engine alone runs on each in turn.
        auto direct = [&] {
            std::vector<std::vector<int>> each;
            for (int processor : kept.processors)
                each.push_back({processor});
            if (each.empty())
                each.emplace_back();
            double scanMs = 0;
            double translateMs = 0;
            double fastest = std::numeric_limits<double>::infinity();
            double slowest = 0;
            for (const std::vector<int>& processor : each) {
                KeepThisThreadTo(processor);
                Clock::time_point started = Clock::now();
                benchmark::DoNotOptimize(EngineScan(engine, text));
                scanMs += MillisecondsSince(started);
                started = Clock::now();
                if (!EngineTranslate(engine, text))
                    state.SkipWithError("the engine did not finish");
                const double ms = MillisecondsSince(started);
                translateMs += ms;
                fastest = std::min(fastest, ms);
                slowest = std::max(slowest, ms);
            }
            KeepThisThreadTo(kept.processors);
            engineScanMs += scanMs / double(each.size());
            engineTranslateMs += translateMs / double(each.size());
            engineSpread = std::max(engineSpread, slowest / fastest);
        };
        if (!editorFirst)
            direct();
        const EditorRun run = EditorRoad(file);
        if (editorFirst)
            direct();
        editorFirst = !editorFirst;
        if (!run.translated) {
            state.SkipWithError("the document was not translated");
            return;
        }
        sum.openMs += run.openMs;
        sum.scanMs += run.scanMs;
        sum.scanUiCpuMs += run.scanUiCpuMs;
        sum.scanPageFaults += run.scanPageFaults;
        sum.translateMs += run.translateMs;
        sum.translateUiCpuMs += run.translateUiCpuMs;
        sum.tailMs += run.tailMs;
        sum.tailMostMs += run.tailMostMs;
        sum.tailResults += run.tailResults;
        sum.closeMs += run.closeMs;
        sum.closeSettledMs += run.closeSettledMs;
        closeLongestEvent = std::max(closeLongestEvent, run.closeLongestEventMs);
        sum.sentences = run.sentences;
        sum.translateLoop.events += run.translateLoop.events;
        sum.translateLoop.idlePasses += run.translateLoop.idlePasses;
        sum.translateLoop.commandRefreshes += run.translateLoop.commandRefreshes;
        sum.translateLoop.paints += run.translateLoop.paints;
        for (const auto& [what, count] : run.translateLoop.detail)
            std::cerr << what << ": " << count << "\n";
        longestScan = std::max(longestScan, run.longestScanEventMs);
        longestOpen = std::max(longestOpen, run.longestOpenEventMs);
        translateEvents.Add(run.translateEvents);
        state.SetIterationTime((run.scanMs + run.translateMs) / 1000);
    }
    const double n = double(state.iterations());
    state.counters["sentences"] = double(sum.sentences);
    state.counters["open_ms"] = sum.openMs / n;
    state.counters["scan_ms"] = sum.scanMs / n;
    state.counters["engine_scan_ms"] = engineScanMs / n;
    state.counters["scan_ui_cpu_ms"] = sum.scanUiCpuMs / n;
    state.counters["scan_page_faults"] = sum.scanPageFaults / n;
    state.counters["translate_ms"] = sum.translateMs / n;
    state.counters["engine_translate_ms"] = engineTranslateMs / n;
    state.counters["translate_ui_cpu_ms"] = sum.translateUiCpuMs / n;
    state.counters["tail_ms"] = sum.tailMs / n;
    state.counters["tail_most_ms"] = sum.tailMostMs / n;
    state.counters["tail_results"] = double(sum.tailResults) / n;
    state.counters["translate_times_engine"] = sum.translateMs / engineTranslateMs;
    state.counters["kept_processors"] = keptProcessors / n;
    state.counters["kept_processor_spread"] = processorSpread;
    // The engine alone's slowest processor over its fastest, at most.
    state.counters["engine_processor_spread"] = engineSpread;
    state.counters["road_times_engine"] =
        (sum.scanMs + sum.translateMs) / (engineScanMs + engineTranslateMs);
    state.counters["longest_scan_event_ms"] = longestScan;
    state.counters["open_longest_event_ms"] = longestOpen;
    state.counters["longest_translate_event_ms"] = translateEvents.longestMs;
    state.counters["longest_translate_event_cpu_ms"] = translateEvents.longestCpuMs;
    state.counters["slow_translate_events"] = double(translateEvents.slow) / n;
    state.counters["close_ms"] = sum.closeMs / n;
    state.counters["close_longest_event_ms"] = closeLongestEvent;
    state.counters["close_settled_ms"] = sum.closeSettledMs / n;
    // The user-interface thread's loop while translating, per run.
    const LoopCounts& loop = sum.translateLoop;
    state.counters["idle_passes"] = double(loop.idlePasses) / n;
    state.counters["command_refreshes"] = double(loop.commandRefreshes) / n;
    state.counters["paints"] = double(loop.paints) / n;
    state.counters["events_per_result"] = double(loop.events) / n / double(sum.sentences);
    state.counters["results_per_pass"] = double(sum.sentences) * n / double(loop.idlePasses);
}

// Only the sentence ends, through the editor beside the engine's own scan.
void BM_SentenceEnds(benchmark::State& state) {
    const Fixture fixture(size_t(state.range(0)));
    const std::filesystem::path& file = fixture.file;
    const std::u16string& text = fixture.text;
    IDispatch* engine = fixture.engine.get();

    double scanMs = 0;
    double scanUiCpuMs = 0;
    double scanPageFaults = 0;
    double engineScanMs = 0;
    double longestScan = 0;
    double longestOpen = 0;
    size_t sentences = 0;
    for (auto _ : state) {
        KeepToEqualProcessors();
        const Clock::time_point started = Clock::now();
        benchmark::DoNotOptimize(EngineScan(engine, text));
        const double engineMs = MillisecondsSince(started);
        const EditorRun run = EditorRoad(file, false);
        if (run.sentences < 2) {
            state.SkipWithError("no sentence ends were found");
            return;
        }
        engineScanMs += engineMs;
        scanMs += run.scanMs;
        scanUiCpuMs += run.scanUiCpuMs;
        scanPageFaults += run.scanPageFaults;
        sentences = run.sentences;
        longestScan = std::max(longestScan, run.longestScanEventMs);
        longestOpen = std::max(longestOpen, run.longestOpenEventMs);
        state.SetIterationTime(run.scanMs / 1000);
    }
    const double n = double(state.iterations());
    state.counters["sentences"] = double(sentences);
    state.counters["scan_ms"] = scanMs / n;
    state.counters["scan_ui_cpu_ms"] = scanUiCpuMs / n;
    state.counters["scan_page_faults"] = scanPageFaults / n;
    state.counters["engine_scan_ms"] = engineScanMs / n;
    state.counters["scan_times_engine"] = scanMs / engineScanMs;
    state.counters["longest_scan_event_ms"] = longestScan;
    state.counters["open_longest_event_ms"] = longestOpen;
}

double Smallest(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

// 1 and 5 MB, one iteration per repetition.
void Sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(1)
        ->Arg(5)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->ComputeStatistics("min", Smallest);
}

BENCHMARK(BM_WholeDocument)->Apply(Sizes);
BENCHMARK(BM_SentenceEnds)->Apply(Sizes);

} // namespace

int main(int argc, char** argv) {
    return RunEditorBenchmarks(argc, argv, "wholedocument");
}
