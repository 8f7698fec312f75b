#pragma once
// Handing a job straight to a thread that waits for one: the thread offers
// a place of its own (one cache line) and watches it; a caller that finds
// the offer puts the job there. Neither takes a lock: what passes between
// the two threads is the offer and the place. A thread may offer its place
// while it still finishes a job, so that the next job finds it at once; the
// caller then waits a moment for the thread to take the job, and takes it
// back should the thread be held up (its job may wait for the caller).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

// A thread's place for its next job. Its state counts the offers (above
// the low bits, which hold where it stands), so that a caller never
// mistakes a later offer for the one it answered.
struct alignas(64) HandOver {
    std::atomic<uint64_t> state{0};
    std::function<void()> work;
    // Where its thread offered it, and where the job put there was given:
    // each side spins for the other only on another processor.
    std::atomic<int> offeredOn{-1};
    std::atomic<int> givenOn{-1};
};

// The place offered now: one at a time, the latest offer's.
class HandOvers {
public:
    // On a caller's thread: puts `work` into an offered place, leaving
    // `work` empty; false, with `work` as it was, when no place is offered
    // or its thread did not come for the job in time. `own` is the caller's
    // own place, if it has one: offered early, it takes the job as the
    // caller's job returns, so the job must not be waited for meanwhile.
    bool Give(std::function<void()>& work, const HandOver* own = nullptr);
    // On the owner's thread, while it still finishes a job.
    void OfferEarly(HandOver& own);
    // On the owner's thread, back from its job: offers `own` unless it was
    // offered early, and watches it for at most `watch`; the job put there,
    // or empty (the place is then no longer offered).
    std::function<void()> Await(HandOver& own, std::chrono::nanoseconds watch);

private:
    void offer(HandOver& own, uint64_t stand);

    alignas(64) std::atomic<HandOver*> offered_{nullptr};
};
