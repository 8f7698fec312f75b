/*
 * Decodes UTF-16 into code points and sorts them into character classes by range tables. ClassOf
 * tests the classes in a fixed order and the first match wins, which lets the tables overlap.
 * GraphemeEnd builds on both steps to find where a visible character ends, while the last two
 * functions check surrogate pairing only. Functions that decode at a position need it to lie
 * inside the text.
 */
#include "platform/engine/standin/characters.h"

namespace {

// Both ends are inclusive.
struct Range {
    char32_t first;
    char32_t last;
};

template <size_t N> bool within(const Range (&ranges)[N], char32_t c) {
    for (const Range& range : ranges)
        if (c >= range.first && c <= range.last)
            return true;
    return false;
}

constexpr Range blanks[] = {{0x09, 0x09},     {0x20, 0x20},     {0xA0, 0xA0},    {0x2000, 0x200A},
                            {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000}};

constexpr Range digits[] = {{u'0', u'9'}, {0xFF10, 0xFF19}};

// U+200C and U+200D also lie in the punctuation range U+2000 to U+206F; they count as extenders
// because ClassOf tests this table earlier.
constexpr Range extenders[] = {{0x0300, 0x036F},   {0x1AB0, 0x1AFF},  {0x1DC0, 0x1DFF},
                               {0x200C, 0x200D},   {0x20D0, 0x20FF},  {0x3099, 0x309A},
                               {0xFE00, 0xFE0F},   {0xFE20, 0xFE2F},  {0x1F3FB, 0x1F3FF},
                               {0xE0020, 0xE007F}, {0xE0100, 0xE01EF}};

// The gaps are deliberate class borders: U+3099 and U+309A are extenders, and U+30FB is
// punctuation.
constexpr Range ideographs[] = {
    {0x3005, 0x3007}, {0x3031, 0x3035}, {0x303B, 0x303C},   {0x3041, 0x3096},  {0x309B, 0x309F},
    {0x30A1, 0x30FA}, {0x30FC, 0x30FF}, {0x31F0, 0x31FF},   {0x3400, 0x4DBF},  {0x4E00, 0x9FFF},
    {0xF900, 0xFAFF}, {0xFF66, 0xFF9F}, {0x1B000, 0x1B16F}, {0x20000, 0x3FFFF}};

constexpr Range symbols[] = {{0x2190, 0x21FF},  {0x2300, 0x23FF}, {0x2460, 0x24FF},
                             {0x2500, 0x27BF},  {0x2900, 0x297F}, {0x2B00, 0x2BFF},
                             {0x1F000, 0x1FAFF}};

// Punctuation among the code points from U+00C0 up; everything else there
// that no other class claims is a letter.
constexpr Range punctuation[] = {
    {0xD7, 0xD7},     {0xF7, 0xF7},     {0x2000, 0x206F}, {0x3000, 0x303F}, {0x30A0, 0x30A0},
    {0x30FB, 0x30FB}, {0xFE30, 0xFE4F}, {0xFE50, 0xFE6F}, {0xFEFF, 0xFEFF}, {0xFF01, 0xFF0F},
    {0xFF1A, 0xFF20}, {0xFF3B, 0xFF40}, {0xFF5B, 0xFF65}, {0xFFF0, 0xFFFF}};

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

bool isRegionalIndicator(char32_t c) {
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

} // namespace

char32_t CodePointAt(std::u16string_view text, size_t pos) {
    char16_t c = text[pos];
    // The size check keeps a high surrogate at the very end from reading past the text. For D83D
    // DE00 the sum is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (isHighSurrogate(c) && pos + 1 < text.size() && isLowSurrogate(text[pos + 1]))
        return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[pos + 1]) - 0xDC00);
    return c;
}

size_t CodePointLength(std::u16string_view text, size_t pos) {
    return CodePointAt(text, pos) > 0xFFFF ? 2 : 1;
}

CharClass ClassOf(char32_t c) {
    if (c == u'\r' || c == u'\n')
        return CharClass::LineEnd;
    if (within(blanks, c))
        return CharClass::Blank;
    if (within(digits, c))
        return CharClass::Digit;
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
        return CharClass::Letter;
    // Below U+00C0 all that remains is punctuation, control characters included, so the tables
    // after this need not cover that range.
    if (c < 0xC0)
        return CharClass::Punctuation;
    if (within(extenders, c))
        return CharClass::Extender;
    if (within(ideographs, c))
        return CharClass::Ideograph;
    if (within(symbols, c))
        return CharClass::Symbol;
    // A surrogate reaches this point only when unpaired, since CodePointAt combines valid pairs.
    if ((c >= 0xD800 && c <= 0xDFFF) || within(punctuation, c))
        return CharClass::Punctuation;
    return CharClass::Letter;
}

size_t GraphemeEnd(std::u16string_view text, size_t pos) {
    char32_t first = CodePointAt(text, pos);
    size_t end = pos + CodePointLength(text, pos);
    // Two regional indicators make one flag, so of three in a row the first two belong together
    // and the third starts anew.
    if (isRegionalIndicator(first) && end < text.size() &&
        isRegionalIndicator(CodePointAt(text, end)))
        end += CodePointLength(text, end);
    while (end < text.size() && ClassAt(text, end) == CharClass::Extender) {
        // Noted before end moves on. A pictograph, a joiner and a second pictograph take 2 + 1 + 2
        // = 5 units, and the loop goes on to extenders of the second one.
        bool joiner = text[end] == 0x200D;
        end += CodePointLength(text, end);
        // A joiner joins the pictograph after it.
        if (joiner && end < text.size() && ClassAt(text, end) == CharClass::Symbol)
            end += CodePointLength(text, end);
    }
    return end;
}

bool IsValidUtf16(std::u16string_view text) {
    // Steps by whole code points, so pos never lands on the second half of a valid pair; a
    // surrogate of length 1 is therefore unpaired.
    for (size_t pos = 0; pos < text.size(); pos += CodePointLength(text, pos)) {
        char16_t c = text[pos];
        if ((isHighSurrogate(c) || isLowSurrogate(c)) && CodePointLength(text, pos) == 1)
            return false;
    }
    return true;
}

bool IsCodePointBoundary(std::u16string_view text, size_t pos) {
    // For D83D DE00, position 1 is refused, while 0, 2 and anything past the end are accepted.
    return pos == 0 || pos >= text.size() || !isLowSurrogate(text[pos]) ||
           !isHighSurrogate(text[pos - 1]);
}
