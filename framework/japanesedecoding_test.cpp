/*
 * Checks the choice of code page and the decoding against conversions made by iconv, so the
 * expected text does not come from the code under test. The main table sends each encoded file
 * through DetectCodePage and hands the page it finds to DecodeToWide. Smaller tables try the
 * helpers alone, the byte-order marks, odd lengths and bytes that leave the encoding open. Random
 * bytes go through the same two calls at the end.
 */
#include "framework/japanesedecoding.h"

#include "framework/eucorshiftjis.h"
#include "framework/unmarkedunicode.h"
#include "platform/testing/iconvconverter.h"
#include "platform/testing/japanesesample.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>

namespace {

// The sample strings must stay above kCases, which copies them during static initialization, in
// the order of definition.
const std::string kFullSample = std::string(kJisSampleText) + kWindowsSampleText;
const std::string kKanaSample = "カタカナとｶﾀｶﾅ、日本語。\r\n";
// Kana and punctuation only read as EUC-JP and as Shift-JIS half-width katakana alike.
const std::string kKanaOnly = "ひらがなとカタカナ。\r\nまたひらがな、カタカナ。\r\n";
// Expected once for a character that the end of the file cuts in half.
constexpr char16_t kReplacement[] = u"\u30FB";

struct DecodingCase {
    const char* name;
    const char* language;
    std::string text;     // UTF-8
    const char* encoding; // iconv name of the file's encoding
    std::string mark;     // byte-order mark before the text
    bool cutOff;          // the file ends inside its last character
    // What DetectCodePage must answer, which need not be the language's own page.
    UINT codePage;
};

// The EUC-JP row with "English" needs GetACP() to return 932, because with a language given the
// scan runs only for that page. In the UTF-16 row with line ends, the zero bytes that tell the
// encoding come from the carriage return and line feed alone.
const DecodingCase kCases[] = {
    {"shift_jis", "Japanese", kFullSample, "CP932", "", false, 932},
    {"euc_jp", "Japanese", kFullSample, "EUC-JP-MS", "", false, 51932},
    {"euc_jp_without_language", "", kFullSample, "EUC-JP-MS", "", false, 51932},
    {"euc_jp_in_english_on_a_japanese_system", "English", kFullSample, "EUC-JP-MS", "", false,
     51932},
    {"iso_2022_jp", "Japanese", kJisSampleText, "ISO-2022-JP", "", false, 50220},
    {"iso_2022_jp_halfwidth_kana", "Japanese", kKanaSample, "ISO-2022-JP-3", "", false, 50220},
    {"shift_jis_halfwidth_kana", "Japanese", "ｶﾀｶﾅﾃﾞｽ｡", "CP932", "", false, 932},
    {"euc_jp_halfwidth_kana", "Japanese", kKanaSample, "EUC-JP-MS", "", false, 51932},
    {"utf8_with_mark", "Japanese", kFullSample, "UTF-8", "\xEF\xBB\xBF", false, 65001},
    {"utf16_little_endian", "Japanese", kFullSample, "UTF-16LE", "\xFF\xFE", false, 1200},
    {"utf16_big_endian", "Japanese", kFullSample, "UTF-16BE", "\xFE\xFF", false, 1201},
    {"pure_ascii", "Japanese", "Only ASCII here.\r\n", "CP932", "", false, 932},
    {"chinese_is_not_scanned", "Chinese", "中文的文本", "CP936", "", false, 936},
    {"shift_jis_cut_off", "Japanese", kJisSampleText, "CP932", "", true, 932},
    {"euc_jp_cut_off", "Japanese", kJisSampleText, "EUC-JP-MS", "", true, 51932},
    {"iso_2022_jp_cut_off", "Japanese", "日本語", "ISO-2022-JP", "", true, 50220},
    // Unicode without a mark, and kana-only EUC-JP, which the scan of the
    // Japanese encodings alone took for Shift-JIS.
    {"utf8_without_mark", "Japanese", kFullSample, "UTF-8", "", false, 65001},
    {"utf8_without_mark_or_language", "", kFullSample, "UTF-8", "", false, 65001},
    {"utf8_starting_with_an_emoji", "", "😀 絵文字です。", "UTF-8", "", false, 65001},
    {"utf8_latin_in_english", "English", "Café crème\r\n", "UTF-8", "", false, 65001},
    {"utf8_chinese", "Chinese", "中文的文本", "UTF-8", "", false, 65001},
    {"utf16_little_endian_without_mark", "Japanese", kFullSample, "UTF-16LE", "", false, 1200},
    {"utf16_big_endian_without_mark", "", kFullSample, "UTF-16BE", "", false, 1201},
    {"utf16_japanese_with_only_line_ends_in_ascii", "Japanese", "日本語の文です。\r\n", "UTF-16LE",
     "", false, 1200},
    {"euc_jp_kana_only", "Japanese", kKanaOnly, "EUC-JP-MS", "", false, 51932},
    {"euc_jp_kana_only_without_language", "", kKanaOnly, "EUC-JP-MS", "", false, 51932},
    {"shift_jis_kana_only", "Japanese", kKanaOnly, "CP932", "", false, 932},
};

// gtest finds this through the namespace of DecodingCase, so it must stay beside the type; a
// failure then shows the row's name instead of its raw bytes.
void PrintTo(const DecodingCase& c, std::ostream* out) {
    *out << c.name;
}

// Removes the final return to ASCII of the 7-bit encodings.
std::string withoutFinalReset(std::string bytes) {
    // If this sequence stayed at the end, the test's pop_back would cut the sequence and not the
    // character before it. Encodings without it pass unchanged.
    const std::string reset = "\x1b(B";
    if (bytes.size() >= reset.size() && bytes.ends_with(reset))
        bytes.resize(bytes.size() - reset.size());
    return bytes;
}

class JapaneseDecoding : public testing::TestWithParam<DecodingCase> {};

// The characters equal those of an independent conversion by iconv.
TEST_P(JapaneseDecoding, DetectsAndDecodesLikeIconv) {
    const DecodingCase& c = GetParam();
    std::string encoded = IconvFromUtf8(c.encoding, c.text);
    // Made from the encoded bytes and not from c.text, so a character that iconv maps differently
    // on the way back is expected in its mapped form.
    std::u16string expected = IconvToUtf16(c.encoding, encoded);
    if (c.cutOff) {
        // One more character, of which the file holds only the first byte.
        encoded = withoutFinalReset(IconvFromUtf8(c.encoding, c.text + "字"));
        // The added character takes two bytes in each encoding of the cut-off rows, so half of it
        // remains and one replacement is expected.
        encoded.pop_back();
        expected += kReplacement;
    }
    // The expected text has no mark, so DecodeToWide must remove the one put in front here.
    const std::string file = c.mark + encoded;

    UINT codePage = DetectCodePage(file.data(), file.size(), c.language);
    EXPECT_EQ(codePage, c.codePage);
    EXPECT_EQ(DecodeToWide(file.data(), file.size(), codePage), expected);
}

INSTANTIATE_TEST_SUITE_P(Samples, JapaneseDecoding, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

TEST(JapaneseDecoding, UnmarkedUnicode) {
    struct Case {
        const char* name;
        std::string bytes;
        // The code page from UnmarkedUtf16CodePage, or 0 when the bytes are not taken for UTF-16.
        UINT utf16;
        bool utf8;
    };
    // Samples with zero bytes give their length, since a plain literal would end at the first
    // zero. The surrogate pair is 3D D8 01 DE, the units D83D DE01, so U+1F601. ED A0 80 would be
    // the surrogate U+D800, and F4 90 80 80 would be 0x110000, one past the last code point.
    const Case cases[] = {
        {"little_endian", std::string("a\0b\0", 4), 1200, false},
        {"big_endian", std::string("\0a\0b", 4), 1201, false},
        {"surrogate_pair", std::string("=\xD8\x01\xDE\n\0", 6), 1200, false},
        {"lone_low_surrogate",
         std::string("\0\xDE"
                     "a\0",
                     4),
         0, false},
        {"high_surrogate_at_the_end", std::string("a\0\0\xD8", 4), 0, false},
        {"zeros_on_both_sides", std::string("a\0\0b", 4), 0, false},
        {"one_stray_zero_in_8_bit_text", std::string(2000, 'x') + '\0' + "yz", 0, false},
        {"ascii", "plain text", 0, false},
        {"two_byte_character", "caf\xC3\xA9", 0, true},
        {"four_byte_character", "\xF0\x9F\x98\x80", 0, true},
        {"cut_off_at_the_end", "\xC3\xA9\xE6\x97", 0, true},
        {"only_a_cut_off_character", "ab\xE6\x97", 0, false},
        {"overlong_form", "\xC0\xAF", 0, false},
        {"surrogate_in_utf8", "\xED\xA0\x80", 0, false},
        {"beyond_unicode", "\xF4\x90\x80\x80", 0, false},
        {"lone_continuation", "a\x80", 0, false},
        {"shift_jis", "\x93\xfa\x96\x7b", 0, false},
        {"euc_jp", "\xc6\xfc\xcb\xdc", 0, false},
        {"ascii_then_bad_byte_after_eight", "abcdefgh\xFF", 0, false},
    };
    for (const auto& c : cases) {
        // Each row goes through both functions, so what one accepts the other must refuse.
        EXPECT_EQ(UnmarkedUtf16CodePage(c.bytes.data(), c.bytes.size()), c.utf16) << c.name;
        EXPECT_EQ(IsUtf8Text(c.bytes.data(), c.bytes.size()), c.utf8) << c.name;
    }
}

TEST(JapaneseDecoding, TextTheScanLeavesOpen) {
    struct Case {
        const char* name;
        std::string bytes;
        JapaneseCodeType type;
    };
    // In A4 A2 B1 41 the first pair fits both encodings and leads back to Start; B1 followed by 41
    // then means Shift-JIS. Rows of half-width kana in Shift-JIS stay undecided, which makes
    // DetectCodePage keep the page it already has.
    const Case cases[] = {
        {"euc_kana", IconvFromUtf8("EUC-JP-MS", kKanaOnly), kCodeTypeEuc},
        {"euc_kana_cut_off", "\xA4\xA2\xA4", kCodeTypeEuc},
        {"euc_halfwidth_kana", "\x8E\xB1\x8E\xB2", kCodeTypeEuc},
        {"shift_jis_halfwidth_kana", IconvFromUtf8("CP932", "ｶﾀｶﾅﾃﾞｽ｡"), kCodeTypeUndecided},
        {"shift_jis_halfwidth_kana_odd", "\xB1\xB2\xB3", kCodeTypeUndecided},
        {"decided_by_the_streaming_detector", "\xA4\xA2\xB1\x41", kCodeTypeShiftJis},
        {"ascii", "abc", kCodeTypeUndecided},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecideEucOrShiftJis(c.bytes.data(), c.bytes.size()), c.type) << c.name;
}

TEST(JapaneseDecoding, MarksDecideBeforeTheLanguage) {
    // 93 FA after the mark would mean Shift-JIS, and the language agrees with that, yet the mark
    // wins.
    EXPECT_EQ(DetectCodePage("\xFF\xFE\x93\xfa", 4, "Japanese"), 1200u);
    EXPECT_EQ(DetectCodePage("\xFE\xFF", 2, "Chinese"), 1201u);
    EXPECT_EQ(DetectCodePage("\xEF\xBB", 2, ""), 65001u);
    EXPECT_EQ(DetectCodePage("\xFF", 1, "Japanese"), 932u); // too short for a mark
}

TEST(JapaneseDecoding, MarkEdgeCases) {
    struct Case {
        const char* name;
        std::string bytes;
        UINT codePage;
        std::u16string text;
    };
    // With page 932 the two UTF-16 marks act differently: FE FF switches to big-endian decoding,
    // while FF FE is skipped and the rest is read as Shift-JIS. In FE FF 00 61 00 the last byte
    // has no partner and is dropped.
    const Case cases[] = {
        {"utf16_without_mark", std::string("a\0b\0", 4), 1200, u"ab"},
        {"utf16_odd_last_byte",
         std::string("\xFF\xFE"
                     "a\0b",
                     5),
         1200, u"a"},
        {"big_endian_odd_last_byte", std::string("\xFE\xFF\0a\0", 5), 932, u"a"},
        {"little_endian_mark_in_8_bit_page", "\xFF\xFE\x93\xfa", 932, u"日"},
        {"short_utf8_signature",
         "\xEF\xBB"
         "abc",
         65001, u"abc"},
        {"one_byte", "a", 932, u"a"},
        {"nothing", "", 932, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeToWide(c.bytes.data(), c.bytes.size(), c.codePage), c.text) << c.name;
}

TEST(JapaneseDecoding, TextTheConverterCannotPlaceDecodesInTheCodePageAskedFor) {
    // Kana alone read the same in EUC-JP and Shift-JIS.
    const std::string euc = IconvFromUtf8("EUC-JP-MS", "abc あいう");
    // The hiragana are byte pairs beginning with A4, each of which leads the detector back to
    // Start, so page 51932 itself does the decoding.
    EXPECT_EQ(ConvertJapaneseToWide(euc.data(), euc.size(), 51932), u"abc あいう");
    const std::string jis = "abc\x1b(I12\x1b(B";
    EXPECT_EQ(ConvertJapaneseToWide(jis.data(), jis.size(), 50220), u"abcｱｲ");
    EXPECT_EQ(ConvertJapaneseToWide("\xd6\xd0", 2, 936), u"中");
    EXPECT_EQ(DecodeBytes("\x93\xfa", 932), u"日");
}

TEST(JapaneseDecoding, ArbitraryBytesDecodeWithoutFault) {
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 random(5);
    for (int round = 0; round < 1000; ++round) {
        // Lengths run from 0 to 47, so empty input and files shorter than a mark occur too.
        std::string bytes(random() % 48, '\0');
        for (char& c : bytes)
            c = char(random() % 4 ? random() % 256 : "\x1b$B(@I\x8e\x8f"[random() % 8]);
        // The language changes which page is found and whether the Japanese scan runs, so the same
        // bytes take different paths.
        for (const char* language : {"", "Japanese", "English", "Chinese"}) {
            const UINT codePage = DetectCodePage(bytes.data(), bytes.size(), language);
            const std::u16string text = DecodeToWide(bytes.data(), bytes.size(), codePage);
            // ConvertJapaneseToWide reserves its output by the same bound, at most one unit for
            // each byte.
            EXPECT_LE(text.size(), bytes.size());
        }
    }
}
