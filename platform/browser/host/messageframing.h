#pragma once
// The framing of native messaging: each message is its length in 32 bits
// (the machine's byte order) followed by that many bytes of UTF-8 JSON.

#include <QByteArray>

#include <cstddef>
#include <string>

class FrameReader {
public:
    // A frame longer than `limit` ends the stream: nothing after it can be
    // trusted to start a frame.
    explicit FrameReader(size_t limit) : limit_(limit) {}

    void feed(const char* data, size_t size);

    enum class Status { Frame, NeedMore, Oversized };
    // The next whole frame's bytes, when there is one.
    Status next(std::string& frame);

private:
    size_t limit_;
    std::string buffer_;
    size_t start_ = 0;
    bool oversized_ = false;
};

QByteArray FrameMessage(const QByteArray& json);
