/*
 * Checks both convertors to Shift-JIS with one table of samples, each converted in one call and
 * again one byte per call, where state has to carry over. Both ways must give the same bytes. A
 * separate test checks the arithmetic of JisToSjis.
 */
#include "framework/euctoshiftjisconvertor.h"
#include "framework/jistosjis.h"
#include "framework/seventoshiftjisconvertor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct ConvertorCase {
    const char* name;
    bool euc; // else 7-bit JIS
    std::string input;
    std::string shiftJis;
};

// Converts in one call, then finishes the input.
std::string convertAll(RealCodeTypeConvertor& convertor, const std::string& input) {
    std::string out;
    size_t written = convertor.Convert(out, input.data(), input.size());
    // The returned count covers this call alone; it equals the size because out started empty.
    EXPECT_EQ(written, out.size());
    convertor.Finish(out);
    return out;
}

std::unique_ptr<RealCodeTypeConvertor> makeConvertor(bool euc) {
    if (euc)
        return std::make_unique<EUCToShiftJISConvertor>();
    return std::make_unique<SevenToShiftJISConvertor>();
}

// 日 is 46 7C in 7-bit JIS, written F|, and C6 FC in EUC, with the high bits set; both give 93 FA.
// A lone 0x81 in the results marks a character cut off by a line end or the end of input.
const ConvertorCase kCases[] = {
    {"euc_kanji", true, "a\xc6\xfc\xcb\xdc", "a\x93\xfa\x96\x7b"},
    {"euc_halfwidth_kana", true, "\x8e\xb1\x8e\xdf", "\xb1\xdf"},
    {"euc_8e_with_other_byte_keeps_8e", true, "\x8e\x41", "\x8e\x41"},
    {"euc_lead_with_bad_trail_stays", true, "\xc6\x41", "\xc6\x41"},
    {"euc_nec_special", true, "\xad\xa1", "\x87\x40"},
    {"euc_lone_lead_at_end_is_kept", true, "ab\xc6", "ab\x81"},
    {"euc_lone_kana_prefix_at_end_is_kept", true, "ab\x8e", "ab\x81"},
    {"euc_jis_x0212_becomes_replacement", true, "\x8f\xb0\xa1x", "\x81\x45x"},
    {"euc_cut_jis_x0212_at_end", true, "x\x8f\xb0", "x\x81"},
    {"jis_kanji", false, "a\x1b$BF|K\\\x1b(Bb",
     "a\x93\xfa\x96\x7b"
     "b"},
    {"jis_esc_dollar_at", false, "\x1b$@F|\x1b(J!", "\x93\xfa!"},
    {"jis_line_end_returns_to_ascii", false, "\x1b$BF|\r\nab", "\x93\xfa\r\nab"},
    {"jis_line_end_inside_a_character", false, "\x1b$BF\nab", "\x81\nab"},
    {"jis_cut_character_at_end_is_kept", false, "\x1b$BF|F", "\x93\xfa\x81"},
    {"jis_halfwidth_kana_after_esc_paren_i", false, "\x1b(I12\x1b(Bz", "\xb1\xb2z"},
    {"jis_unknown_escape_is_dropped", false, "a\x1bxb", "ab"},
};

class ShiftJisConvertors : public testing::TestWithParam<ConvertorCase> {};

TEST_P(ShiftJisConvertors, WholeAndByteByByte) {
    const ConvertorCase& c = GetParam();
    auto whole = makeConvertor(c.euc);
    EXPECT_EQ(convertAll(*whole, c.input), c.shiftJis);

    // A character split between two writes still converts.
    auto pieces = makeConvertor(c.euc);
    // Each call appends, so the pieces add up to the whole text.
    std::string out;
    for (char byte : c.input)
        pieces->Convert(out, &byte, 1);
    pieces->Finish(out);
    EXPECT_EQ(out, c.shiftJis);
}

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Samples, ShiftJisConvertors, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

TEST(JisToSjis, PublishedArithmetic) {
    // Two JIS rows share a lead byte. 46 7C is in the second row of its pair, so its trail is 7C +
    // 7E = FA; 21 60 is in a first row, where 60 + 1F = 7F moves up to 80.
    const struct {
        BYTE j1, j2, s1, s2;
    } cases[] = {
        {0x21, 0x21, 0x81, 0x40},                           // ideographic space
        {0x30, 0x21, 0x88, 0x9F},                           // first kanji
        {0x46, 0x7C, 0x93, 0xFA},                           // 日
        {0x2D, 0x21, 0x87, 0x40},                           // ①
        {0x5F, 0x21, 0xE0, 0x40},                           // first row above the gap
        {0x7E, 0x7E, 0xEF, 0xFC}, {0x21, 0x60, 0x81, 0x80}, // the trail byte skips 0x7F
    };
    for (const auto& c : cases) {
        auto [s1, s2] = JisToSjis(c.j1, c.j2);
        EXPECT_EQ(s1, c.s1);
        EXPECT_EQ(s2, c.s2);
    }
}
