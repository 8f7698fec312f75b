/*
 * Guesses a buffer's Japanese encoding in one forward pass. Escape sequences point to JIS, bytes
 * from 0x80 up to EUC or Shift-JIS. The result starts undecided and may move to EUC-or-Shift-JIS,
 * which later bytes can still settle; a definite answer ends the scan. Plain ASCII leaves it
 * undecided.
 */
#include "framework/scanjapanesecodetype.h"

namespace {

constexpr unsigned kEnd = 0xFF;
constexpr unsigned kEsc = 0x1B;

bool in(unsigned b, unsigned low, unsigned high) {
    return b >= low && b <= high;
}

// A byte that only Shift-JIS uses as a lead byte.
bool isShiftJisOnlyLead(unsigned b) {
    return in(b, 0x81, 0x8D) || in(b, 0x8F, 0x9F);
}

class ByteReader {
public:
    ByteReader(const char* bytes, size_t count)
        : bytes_(reinterpret_cast<const unsigned char*>(bytes)), count_(count) {}
    // Past the end every byte reads as 0xFF.
    unsigned next() { return position_ < count_ ? bytes_[position_++] : kEnd; }

private:
    const unsigned char* bytes_;
    size_t count_;
    size_t position_ = 0;
};

// After a byte in 0xA1-0xDF, a byte in 0xE0-0xEF leaves both encodings open:
// look on while that stays so.
JapaneseCodeType lookAheadAfterE0EF(ByteReader& reader, unsigned x) {
    JapaneseCodeType r = kCodeTypeEucOrShiftJis;
    while (x > 0x3F && x != kEnd && r == kCodeTypeEucOrShiftJis) {
        if (isShiftJisOnlyLead(x))
            r = kCodeTypeShiftJis;
        else if (x == 0xFD || x == 0xFE)
            r = kCodeTypeEuc;
        // The byte that stops the loop is used up: the caller shares this reader and goes on after
        // it. In B1 E0 82, the 82 gives Shift-JIS; in B1 E0 20, the space stops the loop with both
        // encodings still open.
        x = reader.next();
    }
    return r;
}

} // namespace

JapaneseCodeType ScanJapaneseCodeType(const char* bytes, size_t count) {
    ByteReader reader(bytes, count);
    JapaneseCodeType r = kCodeTypeUndecided;
    while (true) {
        const unsigned b = reader.next();
        if ((r != kCodeTypeUndecided && r != kCodeTypeEucOrShiftJis) || b == kEnd)
            return r;
        if (b == kEsc) {
            const unsigned x = reader.next();
            if (x == '$') {
                const unsigned y = reader.next();
                if (y == 'B')
                    r = kCodeTypeJisB;
                else if (y == '@')
                    r = kCodeTypeJisAt;
            } else if (x == 'K') {
                r = kCodeTypeEscK;
            }
        } else if (isShiftJisOnlyLead(b)) {
            r = kCodeTypeShiftJis;
        } else if (b == 0x8E) {
            // 0x8E is a kana prefix in EUC but a lead byte in Shift-JIS, so the second byte must
            // decide; A1-DF fits both.
            const unsigned x = reader.next();
            if (in(x, 0x40, 0x7E) || in(x, 0x80, 0xA0) || in(x, 0xE0, 0xFC))
                r = kCodeTypeShiftJis;
            else if (in(x, 0xA1, 0xDF))
                r = kCodeTypeEucOrShiftJis;
        } else if (in(b, 0xA1, 0xDF)) {
            // C6 FC gives EUC, as FC lies in F0-FE; B1 41 gives Shift-JIS, as 41 is below A0.
            const unsigned x = reader.next();
            if (in(x, 0xF0, 0xFE))
                r = kCodeTypeEuc;
            else if (in(x, 0xA1, 0xDF))
                r = kCodeTypeEucOrShiftJis;
            else if (in(x, 0xE0, 0xEF))
                r = lookAheadAfterE0EF(reader, x);
            else if (x < 0xA0)
                r = kCodeTypeShiftJis;
        } else if (in(b, 0xF0, 0xFE)) {
            r = kCodeTypeEuc;
        } else if (in(b, 0xE0, 0xEF)) {
            // Shift-JIS second bytes end at FC and EUC ones start at A1, so A1-FC settles nothing.
            const unsigned x = reader.next();
            if (in(x, 0x40, 0x7E) || in(x, 0x80, 0xA0))
                r = kCodeTypeShiftJis;
            else if (x == 0xFD || x == 0xFE)
                r = kCodeTypeEuc;
            else if (in(x, 0xA1, 0xFC))
                r = kCodeTypeEucOrShiftJis;
        }
    }
}
