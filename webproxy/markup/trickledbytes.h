#pragma once
// For tests: page body bytes held in memory, handed out a few at a time, as
// from a network that delivers them in small pieces.

#include "webproxy/markup/charsetstate.h"

#include <algorithm>
#include <cstring>
#include <string>

class TrickledBytes : public PageByteSource {
public:
    TrickledBytes(std::string bytes, size_t step) : bytes_(std::move(bytes)), step_(step) {}
    size_t Read(char* destination, size_t count) override {
        const size_t n = std::min({count, step_, bytes_.size() - at_});
        std::memcpy(destination, bytes_.data() + at_, n);
        at_ += n;
        return n;
    }

private:
    std::string bytes_;
    size_t step_;
    size_t at_ = 0;
};
