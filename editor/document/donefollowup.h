#pragma once
// What a sentence's Done starts before it is heard: the worker's next
// sentence, handed to the engine on the engine's own thread, so that the
// engine goes on at once instead of waiting for the worker to wake, start
// it and hand it back. Armed by the worker while the engine works; taken
// by Done or taken back by the worker, whichever comes first, never both.

#include "platform/win/prefetchlines.h"

#include <atomic>
#include <cstddef>

class DoneFollowUp {
public:
    // What Done starts; it must not throw.
    class Start {
    public:
        virtual void operator()() noexcept = 0;

    protected:
        ~Start() = default;
    };

    // For the next sentence: nothing armed, Done not come.
    void Reset() { armed_.store(nullptr, std::memory_order_relaxed); }

    // Hands `start` to Done; false when Done came already (the caller then
    // starts the sentence itself). The `readBytes` from `reads` on are what
    // the start reads first besides itself (see PrefetchArmed).
    bool Arm(Start* start, const void* reads, size_t readBytes) {
        reads_.store(reads, std::memory_order_relaxed);
        readBytes_.store(readBytes, std::memory_order_relaxed);
        Start* none = nullptr;
        return armed_.compare_exchange_strong(none, start, std::memory_order_release,
                                              std::memory_order_acquire);
    }

    // Takes back what was armed; false when Done took it, which then
    // starts it before the Done is signalled.
    bool Disarm() {
        Start* start = armed_.exchange(doneMark(), std::memory_order_acq_rel);
        return start != doneMark();
    }

    // On Done's thread a moment before Done: asks for the lines of what is
    // armed, which another thread wrote, so that Done does not wait for them
    // one after the other. Only their addresses are taken: what is taken
    // back meanwhile is never read.
    void PrefetchArmed() const {
        const Start* start = armed_.load(std::memory_order_acquire);
        if (!start || start == doneMark())
            return;
        PrefetchLines(start, sizeof(void*));
        PrefetchLines(reads_.load(std::memory_order_relaxed),
                      readBytes_.load(std::memory_order_relaxed));
    }

    // From Done: starts what was armed; what is armed later is not.
    void Fire() {
        if (Start* start = armed_.exchange(doneMark(), std::memory_order_acq_rel))
            (*start)();
    }

private:
    // Marks a Done come; starts nothing when fired twice.
    static Start* doneMark() {
        struct Mark final : Start {
            void operator()() noexcept override {}
        };
        static Mark mark;
        return &mark;
    }

    std::atomic<Start*> armed_{nullptr};
    std::atomic<const void*> reads_{nullptr};
    std::atomic<size_t> readBytes_{0};
};
