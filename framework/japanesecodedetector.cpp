/*
 * Tells the Japanese encodings apart by looking up each byte in a table of ranges that belongs to
 * the current state. The first range that holds the byte gives both the next state and the result,
 * and a result ends the detection. Each table closes with a range over all byte values, so a
 * lookup cannot fail. State is kept between calls, so a text may be fed in pieces.
 */
#include "framework/japanesecodedetector.h"

#include <span>

namespace {

using State = JapaneseCodeDetector::State;

// A byte range that leads to another state or ends the detection with a result.
struct Transition {
    unsigned char low;
    unsigned char high;
    State next;
    // to() leaves this at its default, so a mere move stores "not yet known" and the detection
    // goes on.
    JapaneseCodeType result = kCodeTypeNotYetKnown;
};

constexpr Transition to(unsigned char low, unsigned char high, State next) {
    return {low, high, next};
}
// The next state is a filler: once a result is stored, Feed returns before it looks at the state.
constexpr Transition decide(unsigned char low, unsigned char high, JapaneseCodeType result) {
    return {low, high, State::Start, result};
}

// Each state's transitions in order; the first whose range holds the byte is taken.
constexpr Transition kStart[] = {
    to(0x1B, 0x1B, State::Esc),
    decide(0x81, 0x8D, kCodeTypeShiftJis),
    decide(0x8F, 0x9F, kCodeTypeShiftJis),
    to(0x8E, 0x8E, State::After8E),
    to(0xA1, 0xDF, State::AfterA1DF),
    decide(0xF0, 0xFE, kCodeTypeEuc),
    to(0xE0, 0xEF, State::AfterE0EF),
    to(0x00, 0xFF, State::Start),
};
constexpr Transition kEsc[] = {
    to('$', '$', State::EscDollar),
    decide('K', 'K', kCodeTypeEscK),
    to(0x00, 0xFF, State::Start),
};
constexpr Transition kEscDollar[] = {
    decide('B', 'B', kCodeTypeJisB),
    decide('@', '@', kCodeTypeJisAt),
    to(0x00, 0xFF, State::Start),
};
// A second byte from 0xA1 to 0xDF fits both encodings and goes back to Start: 8E 40 is Shift-JIS,
// 8E B1 decides nothing.
constexpr Transition kAfter8E[] = {
    decide(0x40, 0x7E, kCodeTypeShiftJis),
    decide(0x80, 0xA0, kCodeTypeShiftJis),
    decide(0xE0, 0xFC, kCodeTypeShiftJis),
    to(0x00, 0xFF, State::Start),
};
// The first byte is a half-width kana in Shift-JIS or half a character in EUC-JP. B1 61 gives
// Shift-JIS, C6 FC gives EUC-JP, and A4 A2 stays open.
constexpr Transition kAfterA1DF[] = {
    decide(0x00, 0x9F, kCodeTypeShiftJis), decide(0xF0, 0xFE, kCodeTypeEuc),
    to(0xA1, 0xDF, State::Start),          to(0xE0, 0xEF, State::Start),
    to(0x00, 0xFF, State::Tail),
};
constexpr Transition kAfterE0EF[] = {
    decide(0x40, 0x7E, kCodeTypeShiftJis),
    decide(0x80, 0xA0, kCodeTypeShiftJis),
    decide(0xFD, 0xFE, kCodeTypeEuc),
    to(0x00, 0xFF, State::Start),
};
// Entered from AfterA1DF on 0xA0 or 0xFF, the two bytes its other ranges leave.
constexpr Transition kTail[] = {
    to(0x00, 0x3F, State::Start),          decide(0x81, 0x8D, kCodeTypeShiftJis),
    decide(0x8F, 0x9F, kCodeTypeShiftJis), decide(0xFD, 0xFE, kCodeTypeEuc),
    to(0x00, 0xFF, State::Tail),
};

std::span<const Transition> transitionsOf(State state) {
    switch (state) {
    case State::Start:
        return kStart;
    case State::Esc:
        return kEsc;
    case State::EscDollar:
        return kEscDollar;
    case State::After8E:
        return kAfter8E;
    case State::AfterA1DF:
        return kAfterA1DF;
    case State::AfterE0EF:
        return kAfterE0EF;
    case State::Tail:
        return kTail;
    }
    // Reached only by a value outside the enumeration.
    return kStart;
}

} // namespace

bool JapaneseCodeDetector::Feed(unsigned char byte) {
    if (HasResult())
        return true;
    for (const Transition& t : transitionsOf(state_)) {
        if (byte < t.low || byte > t.high)
            continue;
        result_ = t.result;
        state_ = t.next;
        break;
    }
    return HasResult();
}

bool JapaneseCodeDetector::Feed(const char* bytes, size_t count) {
    for (size_t i = 0; i < count && !HasResult(); ++i)
        Feed(static_cast<unsigned char>(bytes[i]));
    return HasResult();
}
