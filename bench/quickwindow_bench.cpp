// The quick translation window on a source of 1,000 sentences, each side
// beside its baseline in the same run:
//   - TranslationAfterPause: from the idle pass that ends the typing pause to
//     the whole translation in the pane with its sentence records, beside the
//     stand-in engine translating the same text for callbacks that only keep
//     what they get (the engine's own time, calls served the same way);
//   - Keystroke: one character typed into the middle of the translated
//     source, with the pane painted, beside the same text in a plain text-kit
//     pane;
//   - CaretMove: the caret moved to a word far away, both panes underlined
//     and painted, beside the plain pane's caret move.
// The counters give both sides in milliseconds, and for keystrokes and caret
// moves the longest single one ("longest_ms").

#include "bench/pairedbenchmark.h"
#include "bench/showexposed.h"
#include "engine/enginegenerations.h"
#include "engine/engineoptionsptr.h"
#include "engine/translationjobs.h"
#include "framework/apptesting.h"
#include "platform/com/apartment.h"
#include "platform/engine/standin/recordingcallbacks.h"
#include "platform/engine/standin/standintesting.h"
#include "platform/testing/dialogdriver.h"
#include "platform/testing/tempdir.h"
#include "quickwindow/mainwindow.h"
#include "quickwindow/mainwindoweditview.h"
#include "quickwindow/snaprainfo.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr int kSentences = 1000;

// 1,000 short sentences, four to a line.
std::u16string sourceText(char16_t variant) {
    std::u16string line = u"The teacher gives the student a new book. We often read English books "
                          u"at school. Where is the station? My friend will buy a car tomorrow!\n";
    std::u16string text;
    for (int i = 0; i < kSentences / 4; ++i)
        text += line;
    text.back() = variant;
    return text;
}

struct Setting {
    Setting() : registry("quickwindow-bench") {
        setenv("QN_REGISTRY_DIR", registry.path().c_str(), 1);
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "quickwindow_bench";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<TestApp>(argc, argv);
        CoInitialize(nullptr);
        server = std::make_unique<ScopedStandInServer>();
    }
    TempDir registry;
    SnapraInfo info;
    std::unique_ptr<TestApp> app;
    std::unique_ptr<ScopedStandInServer> server;
};

Setting& setting() {
    static Setting* made = new Setting;
    return *made;
}

// Closed before the program ends, while what it stands on is still there.
std::unique_ptr<MainWindow>& shownWindow() {
    static std::unique_ptr<MainWindow> made;
    return made;
}

// A shown window; with `synchronous` its engine calls back before it
// returns, so that a translation is done within one idle pass.
MainWindow& window(bool synchronous) {
    setting();
    std::unique_ptr<MainWindow>& made = shownWindow();
    if (!made) {
        made = std::make_unique<MainWindow>(nullptr, true);
        made->CreateFrameWindow(nullptr);
        ShowExposed(made.get(), QSize(800, 600));
    }
    EngineOptionsPtr(made->GetEnginePreferences().get())
        .PutString(u"StandInSynchronous", synchronous ? u"1" : u"0");
    return *made;
}

// Translates the text the window holds, to the end.
void translate(MainWindow& main) {
    main.DoIdleTask();
    RunEventsUntil(
        [&] {
            main.DoIdleTask();
            return !main.IsTranslating() && !main.IsTranslationPending();
        },
        60000);
}

// The window's source translated anew, its records in place.
void translated(MainWindow& main, char16_t variant) {
    main.SetSourceText(sourceText(variant));
    translate(main);
}

class PlainPane : public SnStyledWordWrappedInteractor {};

PlainPane& plainPane() {
    setting();
    static PlainPane* pane = [] {
        auto* made = new PlainPane;
        made->GetOwnTextStore().Replace(0, 0, sourceText(u'\n'));
        ShowExposed(made, QSize(400, 600));
        return made;
    }();
    return *pane;
}

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// One keystroke or caret move of the window beside the plain pane's, each
// after its untimed preparation, taking turns at going first. Besides the
// times, the user-interface thread's own time on both sides (on a loaded
// machine it also waits for a processor) and the longest of ours.
struct TimedStep {
    std::function<void()> prepare;
    std::function<void()> step;
};

void RunTimed(benchmark::State& state, const std::string& baseline, const TimedStep& ours,
              const TimedStep& plain) {
    double oursSeconds = 0;
    double plainSeconds = 0;
    double longest = 0;
    double cpu = 0;
    double longestCpu = 0;
    bool oursFirst = true;
    auto timeOurs = [&] {
        ours.prepare();
        const double started = threadSeconds();
        const double seconds = SecondsOf(ours.step);
        const double used = threadSeconds() - started;
        oursSeconds += seconds;
        longest = std::max(longest, seconds);
        cpu += used;
        longestCpu = std::max(longestCpu, used);
        return seconds;
    };
    double plainCpu = 0;
    auto timePlain = [&] {
        plain.prepare();
        const double started = threadSeconds();
        plainSeconds += SecondsOf(plain.step);
        plainCpu += threadSeconds() - started;
    };
    for (auto _ : state) {
        double seconds;
        if (oursFirst) {
            seconds = timeOurs();
            timePlain();
        } else {
            timePlain();
            seconds = timeOurs();
        }
        oursFirst = !oursFirst;
        state.SetIterationTime(seconds);
    }
    const double iterations = double(state.iterations());
    state.counters["ours_ms"] = 1000 * oursSeconds / iterations;
    state.counters[baseline + "_ms"] = 1000 * plainSeconds / iterations;
    state.counters["longest_ms"] = 1000 * longest;
    state.counters["thread_cpu_ms"] = 1000 * cpu / iterations;
    state.counters[baseline + "_thread_cpu_ms"] = 1000 * plainCpu / iterations;
    state.counters["longest_thread_cpu_ms"] = 1000 * longestCpu;
}

void TranslationAfterPause(benchmark::State& state) {
    MainWindow& main = window(false);
    ComPtr<IDispatch> engine = main.GetTranslationEngine();
    int round = 0;
    auto nothing = [] {};
    RunTimed(state, "engine",
             {[&] { main.SetSourceText(sourceText(round++ % 2 ? u'.' : u'\n')); },
              [&] { translate(main); }},
             {nothing, [&] {
                  auto callbacks =
                      MakeComObject<RecordingCallbacks>(main.GetEngineSourceText(), 64000);
                  ComPtr<IDispatch> job = StartTranslationJob(
                      engine.get(), static_cast<ITranslationSource*>(callbacks.get()),
                      static_cast<ITranslationError*>(callbacks.get()));
                  callbacks->WaitForDone(60000);
              }});
    state.counters["sentences"] = double(main.GetSentences().size());
}

void Keystroke(benchmark::State& state) {
    MainWindow& main = window(true);
    PlainPane& plain = plainPane();
    MainWindowEditView& source = *main.GetSourcePane();
    const size_t middle = sourceText(u'\n').size() / 2;
    int round = 0;
    RunTimed(state, "plain_pane",
             {[&] {
                  translated(main, round++ % 2 ? u'.' : u'\n');
                  source.SetSelection(middle, middle);
                  source.ScrollToSelection();
                  source.viewport()->repaint();
              },
              [&] {
                  source.InsertTypedText(u"x");
                  source.viewport()->repaint();
              }},
             {[&] {
                  ChunkedArrayTextStore& store = plain.GetOwnTextStore();
                  store.Replace(0, store.GetLength(), sourceText(round % 2 ? u'.' : u'\n'));
                  plain.SetSelection(middle, middle);
                  plain.ScrollToSelection();
                  plain.viewport()->repaint();
              },
              [&] {
                  plain.InsertTypedText(u"x");
                  plain.viewport()->repaint();
              }});
}

void CaretMove(benchmark::State& state) {
    MainWindow& main = window(true);
    translated(main, u'\n');
    PlainPane& plain = plainPane();
    MainWindowEditView& source = *main.GetSourcePane();
    MainWindowEditView& translation = *main.GetTranslationPane();
    const size_t length = sourceText(u'\n').size();
    // The word "teacher" of the 100th and of the 900th sentence, taking turns.
    const size_t places[] = {length / 10 + 6, length * 9 / 10 + 6};
    int oursRound = 0;
    int plainRound = 0;
    auto nothing = [] {};
    RunTimed(state, "plain_pane",
             {nothing,
              [&] {
                  const size_t at = places[oursRound++ % 2];
                  source.SetSelection(at, at);
                  source.ScrollToSelection();
                  source.viewport()->repaint();
                  translation.viewport()->repaint();
              }},
             {nothing, [&] {
                  const size_t at = places[plainRound++ % 2];
                  plain.SetSelection(at, at);
                  plain.ScrollToSelection();
                  plain.viewport()->repaint();
              }});
    size_t from = 0;
    size_t to = 0;
    translation.GetWordHighlight(&from, &to);
    state.counters["underlined"] = double(to - from);
}

BENCHMARK(TranslationAfterPause)->Iterations(20)->PAIRED_BENCHMARK_OPTIONS;
BENCHMARK(Keystroke)->Iterations(50)->PAIRED_BENCHMARK_OPTIONS;
BENCHMARK(CaretMove)->Iterations(200)->PAIRED_BENCHMARK_OPTIONS;

} // namespace

int main(int argc, char** argv) {
    setting();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shownWindow().reset();
    return 0;
}
