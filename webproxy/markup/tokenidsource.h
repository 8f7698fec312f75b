#pragma once
// Hands out the tokens of one chain: every token gets the next serial.

#include "webproxy/markup/token.h"

#include <atomic>

class TokenIdSource {
public:
    TokenIdSource() = default;
    TokenIdSource(const TokenIdSource&) = delete;
    TokenIdSource& operator=(const TokenIdSource&) = delete;

    // Only the low 8 bits of `kind` are kept. The first serial is 1. Safe
    // from any thread: the stages of one chain may run on several.
    Token NewToken(uint32_t kind) {
        const uint64_t serial = counter_.fetch_add(1, std::memory_order_relaxed) + 1;
        return Token(kind & 0xFF) | (serial << 8);
    }

private:
    std::atomic<uint64_t> counter_{0};
};
