/*
 * Cuts a byte stream into length-prefixed frames and builds such frames. One feed may complete
 * several frames, so callers repeat next until it returns something other than Frame.
 */
#include "platform/browser/host/messageframing.h"

#include <cstdint>
#include <cstring>

void FrameReader::feed(const char* data, size_t size) {
    if (oversized_)
        return;
    // Read bytes are dropped only once they fill half the buffer, which saves moving the rest
    // after every frame.
    if (start_ > 0 && start_ >= buffer_.size() / 2) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    buffer_.append(data, size);
}

FrameReader::Status FrameReader::next(std::string& frame) {
    if (oversized_)
        return Status::Oversized;
    if (buffer_.size() - start_ < sizeof(uint32_t))
        return Status::NeedMore;
    uint32_t length = 0;
    std::memcpy(&length, buffer_.data() + start_, sizeof length);
    if (length > limit_) {
        oversized_ = true;
        buffer_.clear();
        start_ = 0;
        return Status::Oversized;
    }
    // Cannot wrap below zero: the check above found at least the four length bytes.
    if (buffer_.size() - start_ - sizeof length < length)
        return Status::NeedMore;
    frame.assign(buffer_, start_ + sizeof length, length);
    start_ += sizeof length + length;
    return Status::Frame;
}

QByteArray FrameMessage(const QByteArray& json) {
    const uint32_t length = uint32_t(json.size());
    QByteArray framed(reinterpret_cast<const char*>(&length), sizeof length);
    framed.append(json);
    return framed;
}
