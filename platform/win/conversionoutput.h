#pragma once
// Where the code page layer's conversions write: the caller's buffer, a
// string that grows as the conversion goes, or nowhere when only the size is
// asked for. iconv writes straight into [next, next + left); a string and a
// count go through a small buffer that is handed on and reused, so that no
// large temporary is ever zero-filled or copied.

#include <cstddef>
#include <cstring>
#include <string>

class ConversionOutput {
public:
    // Into the caller's [target, target + bytes).
    ConversionOutput(void* target, size_t bytes)
        : next(static_cast<char*>(target)), left(bytes), begin_(next) {}
    // Counted only.
    ConversionOutput() : ConversionOutput(Append(nullptr)) {}
    // Appended to `text`.
    explicit ConversionOutput(std::u16string& text) : ConversionOutput(&appendWide, &text) {}
    explicit ConversionOutput(std::string& text) : ConversionOutput(&appendNarrow, &text) {}

    ConversionOutput(const ConversionOutput&) = delete;
    ConversionOutput& operator=(const ConversionOutput&) = delete;

    // Out of room: false when the caller's buffer is full, else room again.
    bool MakeRoom() {
        if (!buffered_)
            return false;
        handOn();
        return true;
    }

    bool Put(const void* bytes, size_t count) {
        if (left < count && !MakeRoom())
            return false;
        std::memcpy(next, bytes, count);
        next += count;
        left -= count;
        return true;
    }

    // Bytes written so far.
    size_t Size() const { return handedOn_ + size_t(next - begin_); }

    // Gives a string what is still in the buffer: the end of a conversion.
    void Flush() { handOn(); }

    char* next;
    size_t left;

private:
    using Append = void (*)(void* text, const char16_t* units, size_t bytes);

    explicit ConversionOutput(Append append, void* text = nullptr)
        : next(reinterpret_cast<char*>(buffer_)), left(sizeof buffer_), begin_(next),
          buffered_(true), append_(append), text_(text) {}

    static void appendWide(void* text, const char16_t* units, size_t bytes) {
        static_cast<std::u16string*>(text)->append(units, bytes / 2);
    }
    static void appendNarrow(void* text, const char16_t* units, size_t bytes) {
        static_cast<std::string*>(text)->append(reinterpret_cast<const char*>(units), bytes);
    }

    void handOn() {
        if (!buffered_)
            return;
        const size_t bytes = size_t(next - begin_);
        if (append_ && bytes)
            append_(text_, buffer_, bytes);
        handedOn_ += bytes;
        next = begin_;
        left = sizeof buffer_;
    }

    char* begin_;
    bool buffered_ = false;
    Append append_ = nullptr;
    void* text_ = nullptr;
    size_t handedOn_ = 0;
    // UTF-16 units, so that a wide string reads them as what they are.
    char16_t buffer_[8192];
};
