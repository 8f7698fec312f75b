#pragma once
// What a fuzz driver demands of the code it drives: a broken promise names
// itself and aborts, so that libFuzzer keeps the input and the corpus
// replay test fails on it.

#include <cstdio>
#include <cstdlib>

inline void FuzzCheck(bool kept, const char* promise) {
    if (kept)
        return;
    std::fprintf(stderr, "broken: %s\n", promise);
    std::abort();
}
