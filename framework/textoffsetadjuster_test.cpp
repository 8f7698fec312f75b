/*
 * Checks that offsets kept beside a text follow their characters when line ends change between LF
 * and CR LF. A table drives the plain range adjuster through both directions; further tests give
 * the other adjusters their own collections. An adjuster rewrites the caller's vector in place, so
 * the tests compare that vector after the conversion.
 */
#include "framework/textoffsetadjusterkinds.h"

#include <gtest/gtest.h>

namespace {

enum class Direction { ToCrLf, ToLf };

std::u16string Convert(Direction direction, std::u16string_view text,
                       TextOffsetAdjuster& adjuster) {
    return direction == Direction::ToCrLf ? ConvertLfToCrLf(text, adjuster)
                                          : ConvertCrLfToLf(text, adjuster);
}

// Makes the same choice among the overloads that fill a caller's string, replacing what it held.
void ConvertInto(Direction direction, std::u16string_view text, TextOffsetAdjuster& adjuster,
                 std::u16string* into) {
    if (direction == Direction::ToCrLf)
        ConvertLfToCrLf(text, adjuster, into);
    else
        ConvertCrLfToLf(text, adjuster, into);
}

TEST(TextOffsetAdjuster, RangesFollowTheLineEnds) {
    // `ranges` are offsets into `text`, and `moved` holds the same ranges in `converted`. In
    // "A\nB" the CR goes in at 1 with a delta of 1: {2, 1} lies behind it and starts at 3, {1, 1}
    // starts on it and grows to {1, 2}, {0, 3} spans it and grows to 4, while {0, 1} ends there
    // and stays.
    struct Case {
        const char* name;
        Direction direction;
        std::u16string text;
        std::u16string converted;
        std::vector<WordRange> ranges;
        std::vector<WordRange> moved;
    } cases[] = {
        {"after an LF", Direction::ToCrLf, u"A\nB", u"A\r\nB", {{2, 1}}, {{3, 1}}},
        {"on the LF takes the CR", Direction::ToCrLf, u"A\nB", u"A\r\nB", {{1, 1}}, {{1, 2}}},
        {"over the LF grows", Direction::ToCrLf, u"A\nB", u"A\r\nB", {{0, 3}}, {{0, 4}}},
        {"before the LF stays", Direction::ToCrLf, u"A\nB", u"A\r\nB", {{0, 1}}, {{0, 1}}},
        {"CR LF gets a second CR", Direction::ToCrLf, u"A\r\n", u"A\r\r\n", {}, {}},
        {"after a CR LF", Direction::ToLf, u"A\r\nB", u"A\nB", {{3, 1}}, {{2, 1}}},
        {"over a CR LF shrinks", Direction::ToLf, u"A\r\nB", u"A\nB", {{0, 4}}, {{0, 3}}},
        {"on the LF", Direction::ToLf, u"A\r\nB", u"A\nB", {{2, 1}}, {{1, 1}}},
        {"lone CR moves nothing", Direction::ToLf, u"A\rB", u"A\nB", {{2, 1}}, {{2, 1}}},
        {"CR at the very end", Direction::ToLf, u"AB\r", u"AB\n", {{0, 3}}, {{0, 3}}},
        {"several lines",
         Direction::ToLf,
         u"a\r\nb\r\nc",
         u"a\nb\nc",
         {{3, 1}, {6, 1}},
         {{2, 1}, {4, 1}}},
        {"empty ToCrLf", Direction::ToCrLf, u"", u"", {}, {}},
        {"empty ToLf", Direction::ToLf, u"", u"", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because the adjuster moves the ranges through the pointer and the later runs
        // need the row unchanged.
        std::vector<WordRange> ranges = c.ranges;
        TextOffsetAdjuster_TextRange adjuster(ranges.data(), ranges.size());
        EXPECT_EQ(Convert(c.direction, c.text, adjuster), c.converted);
        EXPECT_EQ(ranges, c.moved);
        // Made in room that held an older text: the ranges move alike.
        std::u16string room = u"an older and longer text";
        std::vector<WordRange> again = c.ranges;
        TextOffsetAdjuster_TextRange againAdjuster(again.data(), again.size());
        ConvertInto(c.direction, c.text, againAdjuster, &room);
        EXPECT_EQ(room, c.converted);
        EXPECT_EQ(again, c.moved);
        if (c.direction != Direction::ToLf)
            continue;
        // Not made at all: the ranges move alike.
        std::vector<WordRange> unmade = c.ranges;
        TextOffsetAdjuster_TextRange unmadeAdjuster(unmade.data(), unmade.size());
        ConvertCrLfToLf(c.text, unmadeAdjuster, nullptr);
        EXPECT_EQ(unmade, c.moved);
    }
}

TEST(TextOffsetAdjuster, EveryKindMovesItsOwnCollection) {
    std::u16string text = u"one\ntwo\nthree";
    std::vector<POSSettingItem> settings = {{4, 3, u"noun"}, {8, 5, u"verb"}};
    std::vector<WordAlignmentRecord> records = {
        WordAlignmentRecord({{4, 3}}, {{0, 3}, {8, 1}}, 1, 3, 0, 0)};
    TextOffsetAdjuster_PosSetting posAdjuster(settings);
    ConvertLfToCrLfInPlace(&text, posAdjuster);
    EXPECT_EQ(text, u"one\r\ntwo\r\nthree");
    EXPECT_EQ(settings, (std::vector<POSSettingItem>{{5, 3, u"noun"}, {10, 5, u"verb"}}));

    // With `false` only the target ranges move: {8, 1} lies behind two new CRs and becomes {10,
    // 1}, {0, 3} ends at the first and stays, and the source range keeps {4, 3}.
    TextOffsetAdjuster_DictSourceInfo targetSide(records, false);
    ConvertLfToCrLf(u"one\ntwo\nthree", targetSide);
    EXPECT_EQ(records[0].srcRanges, (std::vector<WordRange>{{4, 3}}));
    EXPECT_EQ(records[0].trgRanges, (std::vector<WordRange>{{0, 3}, {10, 1}}));
    TextOffsetAdjuster_DictSourceInfo sourceSide(records, true);
    // The source range was not moved above, so {4, 3} now counts in the CR LF text; one CR goes
    // before it, giving {3, 3}.
    ConvertCrLfToLfInPlace(&text, sourceSide);
    EXPECT_EQ(text, u"one\ntwo\nthree");
    EXPECT_EQ(records[0].srcRanges, (std::vector<WordRange>{{3, 3}}));

    // Index 1 is the first CR and stays, 3 lies behind one removed CR and becomes 2, and 5, the
    // last LF, lies behind two and becomes 3.
    std::vector<uint32_t> ends = {1, 3, 5};
    TextOffsetAdjuster_SentenceEndInfo endAdjuster(ends);
    EXPECT_EQ(ConvertCrLfToLf(u"X\r\nY\r\n", endAdjuster), u"X\nY\n");
    EXPECT_EQ(ends, (std::vector<uint32_t>{1, 2, 3})) << "an end at the text's end moves too";

    // Both in-place forms must accept a null text; getting past these calls is the check.
    ConvertLfToCrLfInPlace(nullptr, endAdjuster);
    ConvertCrLfToLfInPlace(nullptr, endAdjuster);
    EXPECT_EQ(ConvertLfToCrLf(u"a\nb"), u"a\r\nb");
}

TEST(TextOffsetAdjuster, OneRangeOfCrLfTextLearnsItsLfLength) {
    // A zero-length range serves as a bare offset: 7 is the last LF of the eight units, and two
    // CRs go before it, so it becomes 5.
    WordRange length{7, 0};
    EXPECT_EQ(ConvertCrLfToLf(u"ab\r\ncd\r\n", &length, 1), u"ab\ncd\n");
    EXPECT_EQ(length, (WordRange{5, 0}));
}

} // namespace
