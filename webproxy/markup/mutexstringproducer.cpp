#include "webproxy/markup/mutexstringproducer.h"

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
        std::lock_guard lock(lock_);
        pieces_.emplace_back(text);
    }
    arrived_.notify_one();
}

void MutexStringProducer::End() {
    {
        std::lock_guard lock(lock_);
        ended_ = true;
    }
    arrived_.notify_one();
}

Token MutexStringProducer::Produce() {
    std::unique_lock lock(lock_);
    if (pieces_.empty() && !ended_ && beforeWaiting_) {
        lock.unlock();
        beforeWaiting_();
        lock.lock();
    }
    arrived_.wait(lock, [this] { return !pieces_.empty() || ended_; });
    if (pieces_.empty())
        return MakeToken(Kind::Eof);
    const std::u16string& piece = pieces_.front();
    const size_t count = std::min(kPiece, piece.size() - read_);
    const Token token = MakeToken(Kind::Word, std::u16string_view(piece).substr(read_, count));
    read_ += count;
    // What was taken goes, so only what waits is held.
    if (read_ == piece.size()) {
        pieces_.pop_front();
        read_ = 0;
    }
    return token;
}
