#pragma once
// A file or user-dictionary error travelling as an exception: a bare unsigned
// 16-bit code that the error reports turn into a message.

#include <cstdint>

class ErrorCodeException {
public:
    explicit ErrorCodeException(uint16_t code) noexcept : code_(code) {}
    uint16_t code() const noexcept { return code_; }

private:
    uint16_t code_;
};
