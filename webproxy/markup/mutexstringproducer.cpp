#include "webproxy/markup/mutexstringproducer.h"

#include <algorithm>

namespace {

// The tokenizer puts pieces of any length back together; bounded pieces
// keep each token's text small.
constexpr size_t kPiece = 4096;

} // namespace

void MutexStringProducer::Append(std::u16string_view text) {
    {
        std::lock_guard lock(lock_);
        // What was taken is dropped, so the buffer holds only what waits.
        if (read_ > 0 && read_ * 2 >= buffer_.size()) {
            buffer_.erase(0, read_);
            read_ = 0;
        }
        buffer_ += text;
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
    arrived_.wait(lock, [this] { return read_ < buffer_.size() || ended_; });
    if (read_ >= buffer_.size())
        return MakeToken(Kind::Eof);
    const size_t count = std::min(kPiece, buffer_.size() - read_);
    const Token token = MakeToken(Kind::Word, std::u16string_view(buffer_).substr(read_, count));
    read_ += count;
    return token;
}
