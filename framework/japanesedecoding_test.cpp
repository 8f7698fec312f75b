#include "framework/japanesedecoding.h"

#include "platform/testing/iconvconverter.h"
#include "platform/testing/japanesesample.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

const std::string kFullSample = std::string(kJisSampleText) + kWindowsSampleText;
const std::string kKanaSample = "カタカナとｶﾀｶﾅ、日本語。\r\n";
constexpr char16_t kReplacement[] = u"\u30FB";

struct DecodingCase {
    const char* name;
    const char* language;
    std::string text;     // UTF-8
    const char* encoding; // iconv name of the file's encoding
    std::string mark;     // byte-order mark before the text
    bool cutOff;          // the file ends inside its last character
    UINT codePage;
};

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
};

// Removes the final return to ASCII of the 7-bit encodings.
std::string withoutFinalReset(std::string bytes) {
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
    std::u16string expected = IconvToUtf16(c.encoding, encoded);
    if (c.cutOff) {
        // One more character, of which the file holds only the first byte.
        encoded = withoutFinalReset(IconvFromUtf8(c.encoding, c.text + "字"));
        encoded.pop_back();
        expected += kReplacement;
    }
    const std::string file = c.mark + encoded;

    UINT codePage = DetectCodePage(file.data(), file.size(), c.language);
    EXPECT_EQ(codePage, c.codePage);
    EXPECT_EQ(DecodeToWide(file.data(), file.size(), codePage), expected);
}

INSTANTIATE_TEST_SUITE_P(Samples, JapaneseDecoding, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

TEST(JapaneseDecoding, MarksDecideBeforeTheLanguage) {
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
    EXPECT_EQ(ConvertJapaneseToWide(euc.data(), euc.size(), 51932), u"abc あいう");
    const std::string jis = "abc\x1b(I12\x1b(B";
    EXPECT_EQ(ConvertJapaneseToWide(jis.data(), jis.size(), 50220), u"abcｱｲ");
    EXPECT_EQ(ConvertJapaneseToWide("\xd6\xd0", 2, 936), u"中");
    EXPECT_EQ(DecodeBytes("\x93\xfa", 932), u"日");
}

TEST(JapaneseDecoding, ArbitraryBytesDecodeWithoutFault) {
    std::mt19937 random(5);
    for (int round = 0; round < 1000; ++round) {
        std::string bytes(random() % 48, '\0');
        for (char& c : bytes)
            c = char(random() % 4 ? random() % 256 : "\x1b$B(@I\x8e\x8f"[random() % 8]);
        for (const char* language : {"", "Japanese", "English", "Chinese"}) {
            const UINT codePage = DetectCodePage(bytes.data(), bytes.size(), language);
            const std::u16string text = DecodeToWide(bytes.data(), bytes.size(), codePage);
            EXPECT_LE(text.size(), bytes.size());
        }
    }
}
