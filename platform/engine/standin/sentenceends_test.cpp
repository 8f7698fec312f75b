/*
 * Checks both sentence functions against one table of texts. Each row runs through the same test
 * body, with the offsets SentenceEnds should list and the one offset expected of
 * FirstCompleteSentenceEnd.
 */
#include "platform/engine/standin/sentenceends.h"

#include <gtest/gtest.h>

struct SentenceCase {
    const char* name;
    std::u16string text;
    bool markup;
    std::vector<size_t> ends;
    size_t firstComplete;
};

class SentenceEndsTest : public testing::TestWithParam<SentenceCase> {};

TEST_P(SentenceEndsTest, EndsAfterPunctuationAndEmptyLines) {
    const SentenceCase& c = GetParam();
    EXPECT_EQ(SentenceEnds(c.text, c.markup), c.ends);
    EXPECT_EQ(FirstCompleteSentenceEnd(c.text, c.markup), c.firstComplete);
}

// Offsets count UTF-16 units: in "One two. Three four." the first stop is at 7 and the blank at 8,
// so that sentence ends at 9 and the second at 20, the length.
INSTANTIATE_TEST_SUITE_P(
    Cases, SentenceEndsTest,
    testing::Values(
        SentenceCase{"TwoSentences", u"One two. Three four.", false, {9, 20}, 9},
        SentenceCase{"TrailingBlanksBelongToTheSentence", u"Hi!  Yes?\r\n", false, {5, 11}, 5},
        SentenceCase{"Unfinished", u"No end here", false, {11}, 0},
        SentenceCase{"DecimalPointIsNoEnd", u"Pi is 3.14 now.", false, {15}, 0},
        SentenceCase{"LineEndInsideASentence", u"One\r\ntwo. x", false, {10, 11}, 10},
        SentenceCase{"EmptyLineEndsAParagraph", u"Title\r\n\r\nBody.", false, {9, 14}, 9},
        SentenceCase{"FullWidthNeedsNoBlank", u"私は本を読む。彼は", false, {7, 9}, 7},
        SentenceCase{
            "PunctuationInMarkupIsNoEnd", u"<a href=\"x. y\">A b</a>. C", true, {24, 25}, 24},
        SentenceCase{"Empty", u"", false, {}, 0}),
    [](const auto& info) { return info.param.name; });
