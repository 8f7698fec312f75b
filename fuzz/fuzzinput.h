#pragma once
// A fuzz input read as the values of calls: bytes, 32-bit numbers, and
// short texts mostly of the characters a driver cares about.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    uint8_t byte() { return empty() ? 0 : data_[pos_++]; }
    int32_t number() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | byte();
        return int32_t(value);
    }
    // Up to 23 characters of `alphabet`, and sometimes any code unit.
    std::u16string text(std::u16string_view alphabet) { return textOf(byte() % 24, alphabet); }

protected:
    std::u16string textOf(size_t length, std::u16string_view alphabet) {
        std::u16string out;
        for (size_t i = 0; i < length && !empty(); ++i) {
            const uint8_t b = byte();
            out += b < 0xC0 ? alphabet[b % alphabet.size()] : char16_t((b << 8) | byte());
        }
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};
