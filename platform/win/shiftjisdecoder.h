#pragma once
// Code page 932 decoded a byte at a time, by the rules of
// MultiByteToWideChar: a lead byte waits for the byte after it; a pair that
// makes no character becomes U+30FB and takes its second byte along when
// that is 0x40 or above; a lead byte the end cuts off becomes U+30FB. Strict
// decoding stops at the first of these instead. Bytes written in pieces
// decode as written whole; the output learns what was written at End.

#include "platform/win/conversionoutput.h"
#include "platform/win/shiftjistable.h"

class ShiftJisDecoder {
public:
    enum class Status { Decoding, Invalid, Full };

    explicit ShiftJisDecoder(ConversionOutput& out, bool strict = false)
        : out_(out), strict_(strict) {
        takeRoom();
    }

    void Byte(BYTE b) {
        if (lead_) {
            const BYTE lead = lead_;
            lead_ = 0;
            const char16_t c = ShiftJisTable::Pair(lead, b);
            if (c != ShiftJisTable::kNoCharacter) {
                put(c);
                return;
            }
            invalid();
            if (b >= 0x40)
                return;
        }
        if (ShiftJisTable::IsLeadByte(b)) {
            lead_ = b;
            return;
        }
        const char16_t c = ShiftJisTable::Single(b);
        if (c != ShiftJisTable::kNoCharacter)
            put(c);
        else
            invalid();
    }

    void Pair(BYTE first, BYTE second) {
        if (!lead_ && ShiftJisTable::IsLeadByte(first)) {
            const char16_t c = ShiftJisTable::Pair(first, second);
            if (c != ShiftJisTable::kNoCharacter) {
                put(c);
                return;
            }
        }
        Byte(first);
        Byte(second);
    }

    // The end of the input: a waiting lead byte is cut off, and the output
    // learns what was written.
    void End() {
        if (lead_) {
            lead_ = 0;
            invalid();
        }
        giveBackRoom();
    }

    Status status() const { return status_; }

private:
    static constexpr char16_t kReplacement = u'\u30FB';

    // Units go through a pointer of their own type, which the compiler knows
    // they cannot overwrite, so that it stays in a register.
    void takeRoom() {
        next_ = reinterpret_cast<char16_t*>(out_.next);
        end_ = next_ + out_.left / sizeof(char16_t);
    }
    void giveBackRoom() {
        out_.left -= size_t(reinterpret_cast<char*>(next_) - out_.next);
        out_.next = reinterpret_cast<char*>(next_);
    }

    void put(char16_t c) {
        if (status_ != Status::Decoding)
            return;
        if (next_ == end_) {
            giveBackRoom();
            if (!out_.MakeRoom()) {
                status_ = Status::Full;
                return;
            }
            takeRoom();
        }
        *next_++ = c;
    }

    void invalid() {
        if (strict_ && status_ == Status::Decoding)
            status_ = Status::Invalid;
        put(kReplacement);
    }

    ConversionOutput& out_;
    bool strict_;
    char16_t* next_;
    char16_t* end_;
    BYTE lead_ = 0; // a lead byte waiting for the next; 0 is never one
    Status status_ = Status::Decoding;
};
