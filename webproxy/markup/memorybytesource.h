#pragma once
// For tests, benchmarks and fuzzing: page body bytes held in memory, read in
// whole blocks as from a fetch that has arrived.

#include "webproxy/markup/charsetstate.h"

#include <algorithm>
#include <cstring>
#include <string>

class MemoryByteSource : public PageByteSource {
public:
    explicit MemoryByteSource(const std::string& bytes) : bytes_(bytes) {}
    size_t Read(char* destination, size_t count) override {
        const size_t n = std::min(count, bytes_.size() - at_);
        std::memcpy(destination, bytes_.data() + at_, n);
        at_ += n;
        return n;
    }

private:
    const std::string& bytes_;
    size_t at_ = 0;
};
