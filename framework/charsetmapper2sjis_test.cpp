/*
 * Checks that the mapper's output depends on the bytes and not on how they are cut into writes and
 * reads. mapInPieces plays writer and reader in turn on a fresh mapper, and the stream and random
 * tests compare its results across the splits from SplitsOf. The other tests pin single states by
 * hand: what can be read before the decision, what the decision converts, and what the end of
 * input releases.
 */
#include "framework/charsetmapper2sjis.h"

#include "framework/splittesting.h"
#include "platform/testing/iconvconverter.h"
#include "platform/testing/japanesesample.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Read returning 0 means that nothing is available for now, not that the stream has ended, so this
// can be called after each Write.
std::string readAll(CharsetMapper2SJIS& mapper) {
    std::string out;
    char buffer[7]; // small reads cross character boundaries
    while (size_t n = mapper.Read(buffer, sizeof buffer))
        out.append(buffer, n);
    return out;
}

// Writes `input` in pieces of the given sizes, reading as it goes, then ends it.
std::string mapInPieces(const std::string& input, const std::vector<size_t>& sizes) {
    CharsetMapper2SJIS mapper;
    std::string out;
    size_t at = 0;
    for (size_t size : sizes) {
        mapper.Write(input.data() + at, size);
        at += size;
        out += readAll(mapper);
    }
    EXPECT_EQ(at, input.size());
    mapper.EndOfInput();
    out += readAll(mapper);
    EXPECT_TRUE(mapper.IsFinished());
    return out;
}

struct StreamCase {
    const char* name;
    const char* encoding; // iconv name of the input
};

class CharsetMapperStreams : public testing::TestWithParam<StreamCase> {};

// Whole, byte by byte and in random splits the output is the same Shift-JIS.
TEST_P(CharsetMapperStreams, GiveShiftJisHoweverSplit) {
    std::mt19937 random(7);
    // The ASCII start can be read before the encoding is known, so in the finer splits the
    // decision falls when part of the buffer has already gone out.
    const std::string text = std::string("ASCII first. ") + kJisSampleText;
    const std::string input = IconvFromUtf8(GetParam().encoding, text);
    const std::string expected = IconvFromUtf8("CP932", text);
    for (const auto& sizes : SplitsOf(input.size(), random))
        EXPECT_EQ(mapInPieces(input, sizes), expected) << sizes.size() << " pieces";
}

INSTANTIATE_TEST_SUITE_P(Encodings, CharsetMapperStreams,
                         testing::Values(StreamCase{"euc", "EUC-JP-MS"},
                                         StreamCase{"jis", "ISO-2022-JP"},
                                         StreamCase{"sjis", "CP932"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

TEST(CharsetMapper2SJIS, SevenBitTextWithoutEscIsAvailableAtOnce) {
    CharsetMapper2SJIS mapper;
    mapper.Write("plain text", 10);
    EXPECT_EQ(mapper.DetectedCodeType(), kCodeTypeNotYetKnown);
    EXPECT_EQ(mapper.Available(), 10u);
    EXPECT_FALSE(mapper.IsFinished());
}

TEST(CharsetMapper2SJIS, UndecidedBytesWaitForTheEnd) {
    CharsetMapper2SJIS mapper;
    // 0xA4 is the first byte at or above 0x80, so reading stops after "ab"; with no decision by
    // the end, the other three bytes come out raw.
    mapper.Write("ab\xa4\xa2\x1b", 5);
    EXPECT_EQ(mapper.Available(), 2u);
    EXPECT_EQ(readAll(mapper), "ab");
    EXPECT_EQ(mapper.Available(), 0u);
    mapper.EndOfInput();
    EXPECT_EQ(readAll(mapper), "\xa4\xa2\x1b");
    EXPECT_TRUE(mapper.IsFinished());
}

TEST(CharsetMapper2SJIS, TextBeforeTheDecisionIsConvertedToo) {
    CharsetMapper2SJIS mapper;
    mapper.Write("\xa4\xa2", 2); // EUC or Shift-JIS: not yet known
    EXPECT_EQ(mapper.Available(), 0u);
    mapper.Write("\xc6\xfc", 2); // 0xFC after 0xC6: EUC
    EXPECT_EQ(mapper.DetectedCodeType(), kCodeTypeEuc);
    // 0xA4A2, held from the first write, becomes 0x82A0, and 0xC6FC from the second becomes
    // 0x93FA.
    EXPECT_EQ(readAll(mapper), "\x82\xa0\x93\xfa");
}

TEST(CharsetMapper2SJIS, ShiftJisPassesUnchangedWithItsCutOffLeadByte) {
    CharsetMapper2SJIS mapper;
    // 0x96 would need a second byte, but Shift-JIS has no converter here, so nothing replaces it
    // at the end.
    mapper.Write("\x93\xfa\x96", 3);
    EXPECT_EQ(mapper.DetectedCodeType(), kCodeTypeShiftJis);
    mapper.EndOfInput();
    EXPECT_EQ(readAll(mapper), "\x93\xfa\x96");
}

// Any bytes, split anywhere, give the same output as when written whole.
TEST(CharsetMapper2SJIS, ArbitraryBytesAreSafeAndSplitFree) {
    const unsigned char interesting[] = {0x1B, '$',  '(',  'B',  '@',  'I',  'K',  '\n', 'a',
                                         0x8E, 0x8F, 0xA1, 0xB1, 0xC6, 0xDF, 0xE0, 0xF0, 0xFC,
                                         0xFD, 0xFE, 0xFF, 0x81, 0x93, 0x40, 0x7F, 0xA0};
    std::mt19937 random(11);
    for (int round = 0; round < 2000; ++round) {
        std::string input(random() % 40, '\0');
        // Two bytes in three come from the table on average and the rest from all 256 values; the
        // fixed seed makes a failing round repeatable.
        for (char& c : input)
            c = char(random() % 3 ? interesting[random() % sizeof interesting] : random() % 256);
        const std::string whole = mapInPieces(input, {input.size()});
        EXPECT_LE(whole.size(), 2 * input.size());
        for (const auto& sizes : SplitsOf(input.size(), random))
            ASSERT_EQ(mapInPieces(input, sizes), whole) << round;
    }
}
