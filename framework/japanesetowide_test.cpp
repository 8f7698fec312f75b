/*
 * Checks that decoding straight to UTF-16 gives the same text as going through Shift-JIS and code
 * page 932. One helper takes the two-step route over the whole input and supplies the expected
 * text, the other feeds the same bytes in pieces. The first test uses chosen samples, the second
 * random bytes, and both repeat the comparison over many ways of splitting the input.
 */
#include "framework/japanesetowide.h"

#include "framework/splittesting.h"
#include "framework/textconversions.h"
#include "platform/testing/iconvconverter.h"
#include "platform/testing/japanesesample.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// What the converter to Shift-JIS and then code page 932 make of the input.
std::u16string throughShiftJis(JapaneseCodeType type, const std::string& input) {
    std::unique_ptr<RealCodeTypeConvertor> convertor;
    if (type == kCodeTypeEuc)
        convertor = std::make_unique<EUCToShiftJISConvertor>();
    else
        convertor = std::make_unique<SevenToShiftJISConvertor>();
    std::string shiftJis;
    convertor->Convert(shiftJis, input.data(), input.size());
    // Finishing before the decode lets a character cut off at the end count in the expected text
    // too.
    convertor->Finish(shiftJis);
    return MultiByteToWideInCodePage(shiftJis, 932);
}

// Decodes the input written in pieces of the given sizes.
std::u16string straight(JapaneseCodeType type, const std::string& input,
                        const std::vector<size_t>& sizes) {
    std::u16string text;
    JapaneseToWide decoder(type, text);
    size_t at = 0;
    for (size_t size : sizes) {
        decoder.Write(input.data() + at, size);
        at += size;
    }
    // The sizes must cover the whole input, or only part of it would be compared. EXPECT is used
    // because ASSERT cannot stand in a function that returns a value.
    EXPECT_EQ(at, input.size());
    // The text is complete only after this call, which flushes the output.
    decoder.End();
    return text;
}

struct Sample {
    const char* name;
    JapaneseCodeType type;
    // Built from plain literals in some samples, which would end at a zero byte.
    std::string bytes;
};

std::vector<Sample> samples() {
    const std::string full = std::string(kJisSampleText) + kWindowsSampleText;
    return {
        {"euc_jp", kCodeTypeEuc, IconvFromUtf8("EUC-JP-MS", full)},
        {"euc_jp_cut_off", kCodeTypeEuc, "\xc6\xfc\xcb"},
        {"euc_jp_jis_x0212_and_stray_bytes", kCodeTypeEuc, "\x8f\xb0\xa1\x8e\x41\xc6\x41\xff\x80"},
        {"euc_jp_lone_kana_prefix", kCodeTypeEuc, "a\x8e"},
        {"iso_2022_jp", kCodeTypeJisB, IconvFromUtf8("ISO-2022-JP", kJisSampleText)},
        {"iso_2022_jp_kana", kCodeTypeJisB, "\x1b$BF|\x1b(I12\x1b(Bz"},
        {"iso_2022_jp_line_end_in_a_character", kCodeTypeJisB, "\x1b$BF\r\nab"},
        {"iso_2022_jp_cut_off", kCodeTypeJisAt, "\x1b$@F|F"},
        {"esc_k", kCodeTypeEscK, "\x1bK\x1b$BF|"},
    };
}

} // namespace

TEST(JapaneseToWide, SamplesDecodeAsThroughShiftJisHoweverSplit) {
    // A fixed seed repeats the same number sequence on every run.
    std::mt19937 random(3);
    for (const Sample& s : samples()) {
        const std::u16string expected = throughShiftJis(s.type, s.bytes);
        for (const auto& sizes : SplitsOf(s.bytes.size(), random))
            ASSERT_EQ(straight(s.type, s.bytes, sizes), expected) << s.name;
    }
    // And as iconv decodes what it can encode.
    const std::u16string jis = IconvToUtf16("UTF-8", kJisSampleText);
    const std::string euc = IconvFromUtf8("EUC-JP-MS", kJisSampleText);
    // Both sides of the loop above use the same converter classes, so an error in them would not
    // show there; iconv gives an independent answer.
    EXPECT_EQ(straight(kCodeTypeEuc, euc, {euc.size()}), jis);
}

TEST(JapaneseToWide, ArbitraryBytesDecodeAsThroughShiftJisHoweverSplit) {
    const unsigned char interesting[] = {0x1B, '$',  '(',  'B',  '@',  'I',  'K',  '\n', 'a',
                                         0x8E, 0x8F, 0xA1, 0xB1, 0xC6, 0xDF, 0xE0, 0xF0, 0xFC,
                                         0xFD, 0xFE, 0xFF, 0x81, 0x93, 0x40, 0x7F, 0xA0, 0x21};
    std::mt19937 random(13);
    for (int round = 0; round < 2000; ++round) {
        // Lengths run from 0 to 39, so empty input is tried as well.
        std::string input(random() % 40, '\0');
        // About two bytes in three come from the table, because evenly random bytes would seldom
        // form an escape sequence.
        for (char& c : input)
            c = char(random() % 3 ? interesting[random() % sizeof interesting] : random() % 256);
        for (JapaneseCodeType type : {kCodeTypeEuc, kCodeTypeJisB}) {
            const std::u16string expected = throughShiftJis(type, input);
            for (const auto& sizes : SplitsOf(input.size(), random))
                ASSERT_EQ(straight(type, input, sizes), expected) << round;
        }
    }
}
