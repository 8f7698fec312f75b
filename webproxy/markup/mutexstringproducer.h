#pragma once
// The start of the chain that rewrites the engine's output: the engine
// appends text from its callbacks, the chain's thread takes it as Word
// tokens, waiting while none is there, until the end is marked. With a
// bound, the engine waits while that much is held, so a browser slower
// than the engine leaves no more than that waiting in memory.

#include "webproxy/markup/tokenstream.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

class MutexStringProducer : public Producer {
public:
    MutexStringProducer() = default;

    // Once the bound's worth of characters is held, waits until half of it
    // is taken; once the end is marked, what comes is dropped (nobody takes
    // it any more).
    void Append(std::u16string_view text);
    void End();
    // The characters held before Append waits; 0 (the start) for no bound.
    void SetMostHeld(size_t characters) { mostHeld_ = characters; }
    // Called on the taking thread before it waits for text, so that what is
    // done can be sent on meanwhile; none to remove it.
    void SetBeforeWaiting(std::function<void()> hook) { beforeWaiting_ = std::move(hook); }

    // The text that has come since the last token (up to a bounded piece),
    // waiting for it; Eof tokens once the end is marked and all is taken.
    Token Produce() override;
    uint64_t OldestHeld() const override { return kNothingHeld; }

private:
    std::mutex lock_;
    std::condition_variable arrived_;
    std::condition_variable taken_;
    // What waits, in the pieces it came in; the first is read from `read_`.
    std::deque<std::u16string> pieces_;
    size_t read_ = 0;
    size_t held_ = 0;
    size_t mostHeld_ = 0;
    bool appenderWaits_ = false;
    // Counts appends and the end, for a taker watching without the lock.
    std::atomic<uint64_t> changes_{0};
    bool ended_ = false;
    std::function<void()> beforeWaiting_;
};
