/*
 * Checks that decoding undoes encoding, and that an answer which is cut, lengthened or altered
 * yields nothing rather than some of its pages.
 */
#include "platform/pdf/pagetextframes.h"

#include <gtest/gtest.h>

namespace {

using Pages = std::vector<std::string>;

TEST(PageTextFrames, PagesComeBackAsTheyWent) {
    for (const Pages& pages : {Pages{}, Pages{""}, Pages{"One.\n", "", "日本語。\n"}}) {
        EXPECT_EQ(DecodePageTexts(EncodePageTexts(pages)), pages);
    }
}

TEST(PageTextFrames, EveryCutOrChangedAnswerIsRefused) {
    const std::string answer = EncodePageTexts({"One.\n", "", "Two.\n"});
    for (size_t length = 0; length < answer.size(); ++length)
        EXPECT_EQ(DecodePageTexts(answer.substr(0, length)), std::nullopt) << "cut at " << length;
    EXPECT_EQ(DecodePageTexts(answer + "x"), std::nullopt) << "a byte too many";
    // The count and every length, one larger and one smaller.
    for (size_t at : {8u, 12u, 21u, 25u}) {
        for (int change : {1, -1}) {
            std::string changed = answer;
            // Byte 21 is 0, so one less makes it FF: a length of 255 with 9 bytes left.
            changed[at] = char(changed[at] + change);
            EXPECT_EQ(DecodePageTexts(changed), std::nullopt) << "byte " << at << " changed";
        }
    }
}

TEST(PageTextFrames, TextsOutsideTheLibrarysFormAreRefused) {
    struct Case {
        const char* name;
        std::string answer;
    };
    const std::string header = "QNPDFTXT";
    // The zero-byte case works because the encoder does not check its texts. The second row swaps
    // the magic and keeps a well-formed rest.
    const std::vector<Case> cases = {
        {"ZeroByteInAText", EncodePageTexts({std::string("a\0b", 3)})},
        {"OtherMagic", "QNPDFTXU" + EncodePageTexts({"a"}).substr(8)},
        {"CountBeyondTheBytes", header + std::string("\xFF\xFF\xFF\x7F", 4)},
        {"LengthBeyondTheLimit",
         header + std::string("\x01\x00\x00\x00", 4) + std::string("\x01\x00\x00\x11", 4) + "x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodePageTexts(c.answer), std::nullopt) << c.name;
}

} // namespace
