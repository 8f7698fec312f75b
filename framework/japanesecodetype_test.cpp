/*
 * Runs one table of byte samples through the scan of a whole buffer and through the detector fed
 * byte by byte, with an expected result for each. Where no byte decides, the scan answers
 * "undecided" or "EUC-JP or Shift-JIS", while the detector stays at "not yet known". A separate
 * test shows that the detector's decision is final.
 */
#include "framework/japanesecodedetector.h"
#include "framework/scanjapanesecodetype.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Keeps feeding after a decision, so a sample with further bytes also checks that they change
// nothing.
JapaneseCodeType detectStreaming(const std::string& bytes) {
    JapaneseCodeDetector detector;
    for (char c : bytes)
        detector.Feed(static_cast<unsigned char>(c));
    return detector.Result();
}

struct DetectionCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::string bytes;
    JapaneseCodeType scanned;
    JapaneseCodeType streamed;
};

// In the 0xFF row the scan finds nothing, but the detector returns to Start and takes 0x93 for
// Shift-JIS. The half-width kana row splits its literal because "\xb1a" would be read as one
// longer hex escape.
const DetectionCase kCases[] = {
    {"empty", "", kCodeTypeUndecided, kCodeTypeNotYetKnown},
    {"ascii", "plain text\r\n", kCodeTypeUndecided, kCodeTypeNotYetKnown},
    {"sjis_kanji", "a\x93\xfa\x96\x7b", kCodeTypeShiftJis, kCodeTypeShiftJis},
    {"sjis_lead_8d", "\x8d\x40", kCodeTypeShiftJis, kCodeTypeShiftJis},
    {"euc_lead_f0_fe", "\xf0\xa1", kCodeTypeEuc, kCodeTypeEuc},
    {"euc_kanji", "\xc6\xfc\xcb\xdc", kCodeTypeEuc, kCodeTypeEuc},
    {"jis_esc_dollar_b", "a\x1b$BF|\x1b(B", kCodeTypeJisB, kCodeTypeJisB},
    {"jis_esc_dollar_at", "\x1b$@F|", kCodeTypeJisAt, kCodeTypeJisAt},
    {"esc_k", "\x1bK", kCodeTypeEscK, kCodeTypeEscK},
    {"esc_paren_b_decides_nothing", "\x1b(Babc", kCodeTypeUndecided, kCodeTypeNotYetKnown},
    {"sjis_kana_8e_then_trail", "\x8e\x40", kCodeTypeShiftJis, kCodeTypeShiftJis},
    {"euc_kana_8e_a1", "\x8e\xb1", kCodeTypeEucOrShiftJis, kCodeTypeNotYetKnown},
    {"kana_pair_open", "\xa4\xa2\xa4\xa4", kCodeTypeEucOrShiftJis, kCodeTypeNotYetKnown},
    {"halfwidth_kana_then_ascii",
     "\xb1"
     "a",
     kCodeTypeShiftJis, kCodeTypeShiftJis},
    {"e0ef_then_sjis_trail", "\xe0\x40", kCodeTypeShiftJis, kCodeTypeShiftJis},
    {"e0ef_then_fd", "\xe0\xfd", kCodeTypeEuc, kCodeTypeEuc},
    {"e0ef_open", "\xe0\xa1", kCodeTypeEucOrShiftJis, kCodeTypeNotYetKnown},
    {"a1df_e0ef_look_ahead_finds_sjis", "\xb1\xe0\xe0\x81", kCodeTypeShiftJis, kCodeTypeShiftJis},
    {"a1df_e0ef_look_ahead_finds_euc", "\xb1\xe0\xa1\xfe", kCodeTypeEuc, kCodeTypeEuc},
    {"ff_ends_the_scan", "\xff\x93\xfa", kCodeTypeUndecided, kCodeTypeShiftJis},
    {"first_decisive_byte_wins", "\xc6\xfc\x93\xfa", kCodeTypeEuc, kCodeTypeEuc},
};

class JapaneseCodeDetection : public testing::TestWithParam<DetectionCase> {};

TEST_P(JapaneseCodeDetection, ScanAndStreamingDetector) {
    const DetectionCase& c = GetParam();
    EXPECT_EQ(ScanJapaneseCodeType(c.bytes.data(), c.bytes.size()), c.scanned);
    EXPECT_EQ(detectStreaming(c.bytes), c.streamed);
}

INSTANTIATE_TEST_SUITE_P(Samples, JapaneseCodeDetection, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

TEST(JapaneseCodeDetector, DecidesOnceAndIgnoresLaterBytes) {
    JapaneseCodeDetector detector;
    EXPECT_FALSE(detector.Feed('a'));
    // 0xF5 decides for EUC-JP straight from Start. 0x93 would mean Shift-JIS there, but it comes
    // too late.
    EXPECT_TRUE(detector.Feed(0xF5));
    EXPECT_TRUE(detector.Feed(0x93));
    EXPECT_EQ(detector.Result(), kCodeTypeEuc);
}
