#pragma once
// Work the user waits for on the user-interface thread (saving or opening a
// large document). Meanwhile the mouse shows the busy cursor, the main
// window's title (once it shows) the share done ("[40%] title"), and the
// program goes on answering: between steps of the work, at most every
// kPumpInterval, and all the while a part of it runs aside on a thread of
// its own (RunAside), the window's events are handled, the user's input
// among them. What could take a document from under the work waits until it
// ends: posted messages and calls from other apartments are held, windows
// refuse to close, idle work pauses and documents refuse another save.

#include "platform/ui/waitcursor.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QEvent;

class LongWork {
public:
    static constexpr std::chrono::milliseconds kPumpInterval{50};

    // `whole`: the units of work there are. Work begun inside other work
    // is part of it: it shows and handles nothing of its own.
    explicit LongWork(uint64_t whole);
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // `units` more are done.
    void Advance(uint64_t units);

    // Tells RunAside's work how far it has come: `units` more are done. Any
    // thread may call it.
    using Progress = std::function<void(uint64_t units)>;
    // Runs `work` on a thread of its own, which must touch nothing this
    // thread uses meanwhile, while this thread handles the window's events;
    // returns when it ends, throwing what it threw. Work begun inside other
    // work, or where no window is, runs here and now.
    void RunAside(const std::function<void(const Progress& advance)>& work);

    // Whether long work runs now.
    static bool Running();

    // Long work done in steps that are long work each (an open reads the
    // file, then lays out its windows): while it lives, each step's share is
    // shown as its part of the whole, so that the share only grows, and the
    // title keeps the share from one step to the next.
    class Steps {
    public:
        Steps();
        ~Steps();
        Steps(const Steps&) = delete;
        Steps& operator=(const Steps&) = delete;

        // The work begun from now on is done when `percent` of the whole is.
        void Next(int percent);

    private:
        friend class LongWork;

        int from_ = 0;
        int to_ = 0;
        // The title without a share, while the share a step showed stays.
        QPointer<QWidget> window_;
        QString title_;
    };

private:
    class HeldEvents;

    void ShowShare();
    void Pump();

    bool outermost_;
    uint64_t whole_;
    uint64_t done_ = 0;
    int shownPercent_ = -1;
    // The part of the whole shown as this work's share.
    int fromPercent_ = 0;
    int toPercent_ = 100;
    Steps* steps_ = nullptr;
    std::optional<WaitCursor> cursor_;
    QPointer<QWidget> window_;
    QString title_;
    std::chrono::steady_clock::time_point lastPump_;
    std::unique_ptr<HeldEvents> held_;
};
