#pragma once
// Hands out the tokens of one chain: every token gets a serial of its own.
// A thread takes serials in runs of 64 at a time, so that making a token
// costs no atomic operation most of the time; a chain that one thread
// drives gets serials 1, 2, 3 and on, and serials are never reused.

#include "webproxy/markup/token.h"

#include <atomic>

class TokenIdSource {
public:
    TokenIdSource() : identity_(nextIdentity().fetch_add(1, std::memory_order_relaxed) + 1) {}
    TokenIdSource(const TokenIdSource&) = delete;
    TokenIdSource& operator=(const TokenIdSource&) = delete;

    // Only the low 8 bits of `kind` are kept. The first serial is 1. Safe
    // from any thread: the stages of one chain may run on several.
    Token NewToken(uint32_t kind) {
        Run& run = threadRun();
        if (run.source != identity_ || run.next == run.end) {
            const uint64_t first = counter_.fetch_add(kRun, std::memory_order_relaxed) + 1;
            run = {identity_, first, first + kRun};
        }
        return Token(kind & 0xFF) | (run.next++ << 8);
    }

private:
    static constexpr uint64_t kRun = 64;

    // The run of serials this thread holds, and the source it is from.
    struct Run {
        uint64_t source = 0;
        uint64_t next = 0;
        uint64_t end = 0;
    };
    static Run& threadRun() {
        thread_local Run run;
        return run;
    }
    static std::atomic<uint64_t>& nextIdentity() {
        static std::atomic<uint64_t> identity{0};
        return identity;
    }

    const uint64_t identity_;
    std::atomic<uint64_t> counter_{0};
};
