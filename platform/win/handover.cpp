#include "platform/win/handover.h"

#include "platform/win/watchbriefly.h"

#include <utility>

namespace {

// Where a place stands, in the low bits of its state.
enum : uint64_t {
    kClosed,      // not offered
    kOpen,        // offered by a thread that watches it
    kEarly,       // offered by a thread still finishing a job
    kFilled,      // holds a job for a thread that watches it
    kFilledEarly, // holds a job whose caller waits for it to be taken
    kTaken,       // its thread took that job
    kTakingBack,  // its caller takes that job back; closed once it has
};
constexpr uint64_t kStandBits = 7;

uint64_t standOf(uint64_t state) {
    return state & kStandBits;
}

uint64_t with(uint64_t state, uint64_t stand) {
    return (state & ~kStandBits) | stand;
}

// Waits for `place` to leave `state`, which whoever took its offer changes
// within a few instructions.
void awaitChange(const HandOver& place, uint64_t state) {
    while (!WatchBriefly([&] { return place.state.load(std::memory_order_acquire) != state; },
                         kWatchBeforeSleep)) {
    }
}

} // namespace

bool HandOvers::Give(std::function<void()>& work, const HandOver* own) {
    if (!offered_.load(std::memory_order_relaxed))
        return false;
    HandOver* place = offered_.exchange(nullptr, std::memory_order_acq_rel);
    if (!place)
        return false;
    // Taken off the offer, it is this caller's to fill; its thread may only
    // turn an early offer into a watched one meanwhile.
    place->work = std::move(work);
    // Its own thread comes for it only once the caller is done: nobody to
    // watch for, and the next job likely still comes from its last giver.
    if (place != own) {
        place->givenOn.store(sched_getcpu(), std::memory_order_relaxed);
        watchPartnerProcessor = place->offeredOn.load(std::memory_order_relaxed);
    }
    uint64_t state = place->state.load(std::memory_order_relaxed);
    for (;;) {
        const uint64_t filled = with(state, standOf(state) == kOpen ? kFilled : kFilledEarly);
        if (place->state.compare_exchange_weak(state, filled, std::memory_order_release,
                                               std::memory_order_relaxed)) {
            state = filled;
            break;
        }
    }
    if (standOf(state) == kFilled || place == own)
        return true;
    if (WatchBriefly([&] { return place->state.load(std::memory_order_relaxed) != state; },
                     kWatchBeforeSleep))
        return true;
    // Closed only once the job is out: a closed place may be offered and
    // filled again at once.
    if (!place->state.compare_exchange_strong(state, with(state, kTakingBack),
                                              std::memory_order_relaxed))
        return true;
    work = std::move(place->work);
    place->state.store(with(state, kClosed), std::memory_order_release);
    return false;
}

void HandOvers::OfferEarly(HandOver& own) {
    // Not while offered, or while a job put there is with its caller.
    const uint64_t stand = standOf(own.state.load(std::memory_order_relaxed));
    if (stand == kClosed || stand == kFilled || stand == kTaken)
        offer(own, kEarly);
}

void HandOvers::offer(HandOver& own, uint64_t stand) {
    own.offeredOn.store(sched_getcpu(), std::memory_order_relaxed);
    own.state.store(with(own.state.load(std::memory_order_relaxed) + kStandBits + 1, stand),
                    std::memory_order_relaxed);
    HandOver* previous = offered_.exchange(&own, std::memory_order_acq_rel);
    if (!previous || previous == &own)
        return;
    // The latest offer wins: the one before is withdrawn, which its thread
    // sees (no caller can take it any more). Released: once it has seen
    // that, its thread may leave, and the place with it.
    uint64_t state = previous->state.load(std::memory_order_relaxed);
    while (!previous->state.compare_exchange_weak(
        state, with(state, kClosed), std::memory_order_release, std::memory_order_relaxed)) {
    }
}

std::function<void()> HandOvers::Await(HandOver& own, std::chrono::nanoseconds watch) {
    // The next job likely comes from the thread that gave the last one.
    watchPartnerProcessor = own.givenOn.load(std::memory_order_relaxed);
    uint64_t state = own.state.load(std::memory_order_acquire);
    for (;;) {
        const uint64_t stand = standOf(state);
        if (stand == kEarly) {
            if (own.state.compare_exchange_weak(state, with(state, kOpen),
                                                std::memory_order_relaxed))
                break;
        } else if (stand == kFilledEarly) {
            if (own.state.compare_exchange_weak(state, with(state, kTaken),
                                                std::memory_order_acquire))
                return std::exchange(own.work, nullptr);
        } else if (stand == kTakingBack) {
            awaitChange(own, state);
            state = own.state.load(std::memory_order_acquire);
        } else {
            offer(own, kOpen);
            break;
        }
    }
    const uint64_t open = with(own.state.load(std::memory_order_relaxed), kOpen);
    if (!WatchBriefly([&] { return own.state.load(std::memory_order_relaxed) != open; }, watch)) {
        HandOver* self = &own;
        if (offered_.compare_exchange_strong(self, nullptr, std::memory_order_relaxed)) {
            own.state.store(with(open, kClosed), std::memory_order_relaxed);
            return {};
        }
        awaitChange(own, open);
    }
    if (standOf(own.state.load(std::memory_order_acquire)) == kFilled)
        return std::exchange(own.work, nullptr);
    return {};
}
