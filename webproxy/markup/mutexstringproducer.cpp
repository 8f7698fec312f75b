#include "webproxy/markup/mutexstringproducer.h"

#include "platform/win/watchbriefly.h"

#include <algorithm>

namespace {

// The tokenizer puts pieces of any length back together; bounded pieces
// keep each token's text small.
constexpr size_t kPiece = 4096;

} // namespace

void MutexStringProducer::Append(std::u16string_view text) {
    if (text.empty())
        return;
    {
        std::unique_lock lock(lock_);
        // A text longer than the bound is taken once what was held is gone.
        // Once full, the engine goes on when half the bound is taken, not
        // at each piece, so the two threads do not hand the processor to
        // each other piece by piece.
        if (!ended_ && mostHeld_ != 0 && held_ >= mostHeld_) {
            appenderWaits_ = true;
            taken_.wait(lock, [this] { return ended_ || held_ <= mostHeld_ / 2; });
            appenderWaits_ = false;
        }
        if (ended_)
            return;
        pieces_.emplace_back(text);
        held_ += text.size();
        changes_.fetch_add(1, std::memory_order_release);
    }
    arrived_.notify_one();
}

void MutexStringProducer::End() {
    {
        std::lock_guard lock(lock_);
        ended_ = true;
        changes_.fetch_add(1, std::memory_order_release);
    }
    arrived_.notify_one();
    taken_.notify_all();
}

Token MutexStringProducer::Produce() {
    std::unique_lock lock(lock_);
    if (pieces_.empty() && !ended_) {
        const uint64_t seen = changes_.load(std::memory_order_relaxed);
        lock.unlock();
        if (beforeWaiting_)
            beforeWaiting_();
        // The engine's next piece usually comes sooner than a sleeping
        // thread is woken.
        WatchBriefly([&] { return changes_.load(std::memory_order_acquire) != seen; },
                     kWatchBeforeSleep);
        lock.lock();
    }
    arrived_.wait(lock, [this] { return !pieces_.empty() || ended_; });
    if (pieces_.empty())
        return MakeToken(Kind::Eof);
    const std::u16string& piece = pieces_.front();
    const size_t count = std::min(kPiece, piece.size() - read_);
    const Token token = MakeToken(Kind::Word, std::u16string_view(piece).substr(read_, count));
    read_ += count;
    held_ -= count;
    // What was taken goes, so only what waits is held.
    if (read_ == piece.size()) {
        pieces_.pop_front();
        read_ = 0;
    }
    const bool wake = appenderWaits_ && held_ <= mostHeld_ / 2;
    lock.unlock();
    if (wake)
        taken_.notify_one();
    return token;
}
