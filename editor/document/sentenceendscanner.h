#pragma once
// The engine's sentence-end scanner as the sentence database uses it: the
// length of the first sentence of a text (lines ending in CR LF).

#include <cstdint>
#include <string_view>

class SentenceEndScanner {
public:
    virtual ~SentenceEndScanner() = default;
    // False, or a throw, when the engine cannot say.
    virtual bool FindSentenceEnd(std::u16string_view text, uint32_t* length) = 0;
};
