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

#include "bench/englishmegabyte.h"
#include "bench/equalprocessors.h"
#include "editor/document/filelanguagechoice.h"
#include "editor/document/translatorassistantdoc.h"
#include "editor/ui/teview.h"
#include "editor/ui/translatorassistantapp.h"
#include "engine/enginegenerations.h"
#include "engine/engineoptionsptr.h"
#include "framework/appbase.h"
#include "framework/deferredfreeing.h"
#include "framework/memorytranslationsource.h"
#include "platform/com/arrayvalues.h"
#include "platform/engine/sentencescanner.h"
#include "platform/engine/standin/catalog.h"
#include "platform/engine/standin/engineinfoobject.h"
#include "platform/engine/standin/recordingcallbacks.h"
#include "platform/engine/translationengine.h"
#include "platform/testing/tempdir.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <time.h>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsBetween(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double MillisecondsSince(Clock::time_point start) {
    return MillisecondsBetween(start, Clock::now());
}

// Processor time this thread has used: steadier than the clock on a busy machine.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

// Pages this thread has touched for the first time (or again, after the
// system took them back).
double ThreadPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_minflt + usage.ru_majflt);
}

// English prose of `megabytes` MB as a UTF-8 file holds it, LF line ends.
std::string EnglishFile(size_t megabytes) {
    const std::u16string unit = EnglishMegabyte(u"\n");
    std::string bytes;
    while (bytes.size() < megabytes * 1000 * 1000)
        for (char16_t c : unit)
            bytes.push_back(char(c));
    return bytes.substr(0, bytes.rfind('\n') + 1);
}

std::u16string Widened(const std::string& bytes) {
    return std::u16string(bytes.begin(), bytes.end());
}

// What the user-interface thread's loop did: events it took from the
// queue, idle passes, command refreshes (idle count 0) and paints.
struct LoopCounts {
    size_t events = 0;
    size_t idlePasses = 0;
    size_t commandRefreshes = 0;
    size_t paints = 0;
    // With WHOLEDOCUMENT_LOOP set: events by type and paints by widget class.
    std::map<std::string, size_t> detail;
};

// How long the user-interface thread's events took.
struct EventTimes {
    static constexpr double kSlowMs = 16;
    double longestMs = 0;
    // The most processor time one event used: what the editor itself
    // spent, whatever else the machine ran meanwhile.
    double longestCpuMs = 0;
    // Events over kSlowMs.
    size_t slow = 0;

    void Add(double ms, double cpuMs) {
        longestMs = std::max(longestMs, ms);
        longestCpuMs = std::max(longestCpuMs, cpuMs);
        slow += ms > kSlowMs ? 1 : 0;
    }
    void Add(const EventTimes& other) {
        longestMs = std::max(longestMs, other.longestMs);
        longestCpuMs = std::max(longestCpuMs, other.longestCpuMs);
        slow += other.slow;
    }
};

// The editor, with the longest time the user-interface thread spent on
// one event since it was last asked, and what its loop did meanwhile.
class TimedEditor : public TranslatorAssistantApp {
public:
    using TranslatorAssistantApp::TranslatorAssistantApp;

    EventTimes TakeEventTimes() { return std::exchange(times_, {}); }
    LoopCounts TakeLoopCounts() { return std::exchange(counts_, {}); }

    bool OnIdle(LONG count) override {
        ++counts_.idlePasses;
        if (count == 0)
            ++counts_.commandRefreshes;
        return TranslatorAssistantApp::OnIdle(count);
    }

protected:
    bool notify(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++counts_.paints;
            if (detailed_)
                ++counts_.detail[std::string("paint ") + receiver->metaObject()->className()];
        }
        if (depth_++ > 0) {
            const bool result = TranslatorAssistantApp::notify(receiver, event);
            --depth_;
            return result;
        }
        ++counts_.events;
        if (detailed_)
            ++counts_.detail["event " + std::to_string(int(event->type())) + " " +
                             receiver->metaObject()->className()];
        const double cpuBefore = ThreadCpuMs();
        const Clock::time_point started = Clock::now();
        const bool result = TranslatorAssistantApp::notify(receiver, event);
        times_.Add(MillisecondsSince(started), ThreadCpuMs() - cpuBefore);
        --depth_;
        if (afterEvent)
            afterEvent();
        return result;
    }

public:
    // Called after each event the loop hands out (not those sent inside one).
    std::function<void()> afterEvent;

private:
    int depth_ = 0;
    EventTimes times_;
    LoopCounts counts_;
    const bool detailed_ = getenv("WHOLEDOCUMENT_LOOP") != nullptr;
};

TimedEditor* theEditor = nullptr;

// Turns the editor's loop until `done`, which is asked after each event and
// as the loop is about to wait, so that the end is seen as it comes without
// polling; a slow timer only guards against a wait that nothing ends. The
// time `done` first held; none after ten minutes.
std::optional<Clock::time_point> RunUntil(const std::function<bool()>& done) {
    const Clock::time_point started = Clock::now();
    std::optional<Clock::time_point> ended;
    QEventLoop loop;
    auto check = [&] {
        if (!ended && done())
            ended = Clock::now();
        if (ended || Clock::now() - started > std::chrono::minutes(10))
            loop.quit();
    };
    check();
    if (ended)
        return ended;
    const std::function<void()> outer = std::exchange(theEditor->afterEvent, check);
    const QMetaObject::Connection blocking = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, check);
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, check);
    guard.start(1000);
    loop.exec();
    QObject::disconnect(blocking);
    theEditor->afterEvent = outer;
    return ended;
}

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

ComPtr<IDispatch> DirectEngine() {
    EngineInfoObject info(EngineVersions(u"EnglishJapanese Standard").front());
    ComPtr<IDispatch> engine;
    info.CreateEngine(engine.put());
    EngineOptionsPtr(EngineGenerations(engine.get()).GetPreferences().get())
        .SetOption(u"StandInSynchronous", u"1");
    return engine;
}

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
    auto engine3 = ComPtr<IDispatch>(engine).query<ITranslationEngine3>();
    auto callbacks = MakeComObject<RecordingCallbacks>(text, 32000, true);
    callbacks->frequency = -1;
    IDispatch* self = static_cast<ITranslationSource*>(callbacks.get());
    ComPtr<IDispatch> job;
    engine3->StartTranslation(self, self, self, nullptr, job.put());
    return callbacks->WaitForDone(600000);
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
    theEditor->TakeEventTimes();
    Clock::time_point started = Clock::now();
    FileLanguageChoice() = "English";
    auto* document = dynamic_cast<TranslatorAssistantDoc*>(theEditor->OpenDocumentFile(file));
    if (!document)
        return run;
    run.openMs = MillisecondsSince(started);
    run.longestOpenEventMs = theEditor->TakeEventTimes().longestMs;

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
    run.longestScanEventMs = theEditor->TakeEventTimes().longestMs;
    run.sentences = size_t(database.GetSentenceCount());

    if (translate) {
        WorkerEnd workerEnd(*document);
        started = Clock::now();
        theEditor->TakeLoopCounts();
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
        run.translateEvents = theEditor->TakeEventTimes();
        run.translateLoop = theEditor->TakeLoopCounts();
    }

    document->SetModifiedFlag(false);
    // Closing is one command of the user's, all in one event.
    theEditor->TakeEventTimes();
    started = Clock::now();
    document->OnCloseDocument();
    run.closeMs = MillisecondsSince(started);
    // What the close left is freed in the window's idle time.
    RunUntil([] { return !DeferredFreeing::Pending(); });
    run.closeSettledMs = MillisecondsSince(started);
    run.closeLongestEventMs = std::max(run.closeMs, theEditor->TakeEventTimes().longestMs);
    return run;
}

// The English file of `megabytes` MB, its text and the engine beside.
struct Fixture {
    explicit Fixture(size_t megabytes) {
        const std::string bytes = EnglishFile(megabytes);
        std::ofstream(file, std::ios::binary) << bytes;
        text = Widened(bytes);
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
    // The editor keeps its settings and desktop files to itself.
    TempDir home("wholedocument-home");
    setenv("QN_REGISTRY_DIR", (home / "registry").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    int editorArgc = 1;
    TAAppInfo info;
    TimedEditor editor(editorArgc, argv);
    TimedEditor::setApplicationName(QStringLiteral("QnTwinEdit"));
    if (!editor.InitInstance())
        return 1;
    theEditor = &editor;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    editor.ExitInstance();
    return 0;
}
