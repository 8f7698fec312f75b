#pragma once
// The streaming detector of the Japanese encodings: a state machine fed one
// byte at a time that decides at most once.

#include "framework/japanesecodetype.h"

#include <cstddef>
#include <cstdint>

class JapaneseCodeDetector {
public:
    enum class State { Start, Esc, EscDollar, After8E, AfterA1DF, AfterE0EF, Tail };

    // Returns true once the detector has decided; later bytes are ignored.
    bool Feed(unsigned char byte);
    // Feeds the bytes up to the one that decides.
    bool Feed(const char* bytes, size_t count);
    bool HasResult() const { return result_ != kCodeTypeNotYetKnown; }
    // kCodeTypeNotYetKnown until decided.
    JapaneseCodeType Result() const { return result_; }

private:
    State state_ = State::Start;
    JapaneseCodeType result_ = kCodeTypeNotYetKnown;
};
