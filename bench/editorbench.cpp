/*
 * Runs Google Benchmark inside a live editor and measures what its user-interface thread does
 * meanwhile. RunEditorBenchmarks makes the editor and publishes it through one file-level pointer,
 * which RunUntil and KeyProbe use unchecked, so both work only while the benchmarks run. Every
 * event passes through TimedEditor::notify, which times the outermost ones and calls two hooks:
 * RunUntil borrows the one after each event to test its condition, KeyProbe the one before each
 * event to see its key arrive. The remaining functions read per-thread clocks and counters and
 * prepare English text and translations.
 */
#include "bench/editorbench.h"

#include "bench/englishmegabyte.h"
#include "engine/enginegenerations.h"
#include "engine/engineoptionsptr.h"
#include "platform/engine/standin/catalog.h"
#include "platform/engine/standin/engineinfoobject.h"
#include "platform/engine/translationengine.h"
#include "platform/testing/tempdir.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QInputDevice>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <sys/resource.h>
#include <time.h>

double MillisecondsBetween(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double MillisecondsSince(Clock::time_point start) {
    return MillisecondsBetween(start, Clock::now());
}

double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

double ThreadPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_minflt + usage.ru_majflt);
}

// Whole units are appended until the size is reached, so the result can run past `megabytes`
// million bytes. Narrowing each character to one byte gives valid UTF-8 only while the text is
// ASCII. The cut after the last LF leaves no partial line; text without any LF would come back
// empty.
std::string EnglishFile(size_t megabytes) {
    const std::u16string unit = EnglishMegabyte(u"\n");
    std::string bytes;
    while (bytes.size() < megabytes * 1000 * 1000)
        for (char16_t c : unit)
            bytes.push_back(char(c));
    return bytes.substr(0, bytes.rfind('\n') + 1);
}

ComPtr<IDispatch> DirectEngine() {
    EngineInfoObject info(EngineVersions(u"EnglishJapanese Standard").front());
    ComPtr<IDispatch> engine;
    info.CreateEngine(engine.put());
    EngineOptionsPtr(EngineGenerations(engine.get()).GetPreferences().get())
        .SetOption(u"StandInSynchronous", u"1");
    return engine;
}

ComPtr<RecordingCallbacks> EngineTranslation(IDispatch* engine, const std::u16string& text) {
    auto engine3 = ComPtr<IDispatch>(engine).query<ITranslationEngine3>();
    auto callbacks = MakeComObject<RecordingCallbacks>(text, 32000, true);
    callbacks->frequency = -1;
    IDispatch* self = static_cast<ITranslationSource*>(callbacks.get());
    ComPtr<IDispatch> job;
    engine3->StartTranslation(self, self, self, nullptr, job.put());
    if (!callbacks->WaitForDone(600000))
        return nullptr;
    return callbacks;
}

// The two maxima are kept apart and may come from different events. An event of exactly 16 ms is
// not slow.
void EventTimes::Add(double ms, double cpuMs) {
    longestMs = std::max(longestMs, ms);
    longestCpuMs = std::max(longestCpuMs, cpuMs);
    slow += ms > kSlowMs ? 1 : 0;
}

void EventTimes::Add(const EventTimes& other) {
    longestMs = std::max(longestMs, other.longestMs);
    longestCpuMs = std::max(longestCpuMs, other.longestCpuMs);
    slow += other.slow;
}

bool TimedEditor::OnIdle(LONG count) {
    ++counts_.idlePasses;
    if (count == 0)
        ++counts_.commandRefreshes;
    return TranslatorAssistantApp::OnIdle(count);
}

// The hook before each event and the paint count come ahead of the depth test, so they also cover
// events sent from inside another.
bool TimedEditor::notify(QObject* receiver, QEvent* event) {
    if (beforeEach)
        beforeEach(receiver, event);
    if (event->type() == QEvent::Paint) {
        ++counts_.paints;
        if (detailed_)
            ++counts_.detail[std::string("paint ") + receiver->metaObject()->className()];
    }
    // A nested event's time is already part of the outer one's: a 20 ms event that sends a 15 ms
    // paint adds one entry of 20 ms, not two.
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
    // The depth drops before the hook runs, so an event the hook sends counts as an outermost one,
    // and the hook's own time stays out of this event's.
    --depth_;
    if (afterEvent)
        afterEvent();
    return result;
}

namespace {

TimedEditor* theEditor = nullptr;

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

} // namespace

TimedEditor& TheEditor() {
    return *theEditor;
}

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
    // Quitting a loop that is not yet running has no effect, so a condition that already holds
    // must return here instead of entering exec.
    check();
    if (ended)
        return ended;
    // The previous hook is kept and put back at the end, so a RunUntil called inside another does
    // not cut off the outer one's checks for good.
    const std::function<void()> outer = std::exchange(theEditor->afterEvent, check);
    const QMetaObject::Connection blocking = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, check);
    // With no events at all, the ten-minute limit is still noticed, about a second late at most
    // while the loop is free to run.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, check);
    guard.start(1000);
    loop.exec();
    QObject::disconnect(blocking);
    theEditor->afterEvent = outer;
    return ended;
}

KeyProbe::KeyProbe() : window_(std::make_unique<QWindow>()) {
    // The keyboard the keys come from is made here, on the window's thread,
    // not by the first key on the presser's.
    QInputDevice::primaryKeyboard();
    window_->resize(10, 10);
    window_->show();
}

KeyProbe::~KeyProbe() {
    Stop();
}

void KeyProbe::Start() {
    Stop();
    longestNs_ = 0;
    pressedAt_ = 0;
    // The wait ends before the key's handler runs, so handling time is left out. Taking the press
    // time with an exchange to 0 counts each key once and lets the presser send the next.
    theEditor->beforeEach = [this](QObject* receiver, QEvent* event) {
        if (receiver != window_.get() || event->type() != QEvent::KeyPress)
            return;
        if (const int64_t pressed = pressedAt_.exchange(0); pressed != 0) {
            const int64_t waited = NowNs() - pressed;
            longestNs_ = std::max(longestNs_.load(), waited);
        }
    };
    // Set before the thread exists, as Press would otherwise find it false and end at once.
    running_ = true;
    presser_ = std::thread([this] { Press(); });
}

void KeyProbe::Press() {
    constexpr auto kPause = std::chrono::milliseconds(5);
    while (running_) {
        // The next key once the window took the last, as a user types on.
        if (pressedAt_ == 0) {
            std::this_thread::sleep_for(kPause);
            // Stored before the key is queued: if the window took the key first, the hook would
            // find 0, and the time stored afterwards would stay, so no further key would be
            // pressed.
            pressedAt_ = NowNs();
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
                window_.get(), QEvent::KeyPress, Qt::Key_F35, Qt::NoModifier);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A second call, such as the destructor's, returns the same figure and leaves the editor's hook
// alone.
double KeyProbe::Stop() {
    if (!running_)
        return double(longestNs_) / 1e6;
    running_ = false;
    presser_.join();
    // Read after the join, when no new key can come. A key pressed 300 ms ago and still queued
    // counts as 300 ms; clearing its time keeps the hook from measuring it again as the queue is
    // emptied.
    if (const int64_t pressed = pressedAt_.exchange(0); pressed != 0)
        longestNs_ = std::max(longestNs_.load(), NowNs() - pressed);
    // The keys still queued are taken now, outside any timing.
    QCoreApplication::processEvents();
    theEditor->beforeEach = nullptr;
    return double(longestNs_) / 1e6;
}

int RunEditorBenchmarks(int argc, char** argv, const std::string& name) {
    // The editor keeps its settings and desktop files to itself.
    TempDir home(name + "-home");
    setenv("QN_REGISTRY_DIR", (home / "registry").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    // The editor sees only the program's name, not the benchmark options. Qt keeps a reference to
    // this count, so it must outlive the editor.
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
    theEditor = nullptr;
    return 0;
}
