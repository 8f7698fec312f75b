#pragma once
// For the benchmarks that run the editor offscreen with its windows and
// views: the editor timing the events of its user-interface thread, a loop
// turned until a condition holds, keys pressed on a window of their own to
// time how soon the window answers, and the program's main.

#include "editor/ui/translatorassistantapp.h"
#include "platform/com/comptr.h"
#include "platform/engine/standin/recordingcallbacks.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

class QWindow;

using Clock = std::chrono::steady_clock;

double MillisecondsBetween(Clock::time_point start, Clock::time_point end);
double MillisecondsSince(Clock::time_point start);
// Processor time this thread has used: steadier than the clock on a busy machine.
double ThreadCpuMs();
// Pages this thread has touched for the first time (or again, after the
// system took them back).
double ThreadPageFaults();

// English prose of `megabytes` MB as a UTF-8 file holds it, LF line ends.
std::string EnglishFile(size_t megabytes);

// The stand-in engine of English to Japanese, answering on the calling
// thread.
ComPtr<IDispatch> DirectEngine();
// The engine's translation of `text` with its callbacks answered on this
// thread: what they heard, or null when the engine did not finish.
ComPtr<RecordingCallbacks> EngineTranslation(IDispatch* engine, const std::u16string& text);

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

    void Add(double ms, double cpuMs);
    void Add(const EventTimes& other);
};

// The editor, with the longest time the user-interface thread spent on
// one event since it was last asked, and what its loop did meanwhile.
class TimedEditor : public TranslatorAssistantApp {
public:
    using TranslatorAssistantApp::TranslatorAssistantApp;

    EventTimes TakeEventTimes() { return std::exchange(times_, {}); }
    LoopCounts TakeLoopCounts() { return std::exchange(counts_, {}); }

    bool OnIdle(LONG count) override;

    // Called after each event the loop hands out (not those sent inside one).
    std::function<void()> afterEvent;
    // Called for every event before it is handled, nested ones too.
    std::function<void(QObject*, QEvent*)> beforeEach;

protected:
    bool notify(QObject* receiver, QEvent* event) override;

private:
    int depth_ = 0;
    EventTimes times_;
    LoopCounts counts_;
    const bool detailed_ = getenv("WHOLEDOCUMENT_LOOP") != nullptr;
};

// The editor the benchmarks run in.
TimedEditor& TheEditor();

// Turns the editor's loop until `done`, which is asked after each event and
// as the loop is about to wait, so that the end is seen as it comes without
// polling; a slow timer only guards against a wait that nothing ends. The
// time `done` first held; none after ten minutes.
std::optional<Clock::time_point> RunUntil(const std::function<bool()>& done);

// Presses a key every few milliseconds, from a thread of its own, on a
// window of its own, the way the window system hands the user's keys to the
// program, and times how long each waits until the user-interface thread
// takes it: the longest is how long the program left the user unanswered.
class KeyProbe {
public:
    KeyProbe();
    ~KeyProbe();
    KeyProbe(const KeyProbe&) = delete;
    KeyProbe& operator=(const KeyProbe&) = delete;

    // Keys are pressed from Start to Stop; Stop returns the longest wait
    // in milliseconds, a key still waiting counted up to then.
    void Start();
    double Stop();

private:
    void Press();

    std::unique_ptr<QWindow> window_;
    std::thread presser_;
    std::atomic<bool> running_{false};
    // When the key waiting now was pressed (steady clock, ns; 0: none waits).
    std::atomic<int64_t> pressedAt_{0};
    std::atomic<int64_t> longestNs_{0};
};

// Makes the editor (settings and desktop files in a folder of its own,
// offscreen unless a platform is named), runs the benchmarks the command
// line names in it and ends it.
int RunEditorBenchmarks(int argc, char** argv, const std::string& name);
