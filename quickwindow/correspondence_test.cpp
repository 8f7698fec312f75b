/*
 * Checks how a character offset in either pane is turned into the sentence and word pair under it.
 * The table-driven test runs one Find per row over two fixed sentences. Their engine text breaks
 * lines with \r\n while the panes hold \n, so offsets after the break come out right only when
 * that difference is taken out. Two further tests cover an empty sentence list and a word with no
 * target range.
 */
#include "quickwindow/correspondence.h"

#include <gtest/gtest.h>

namespace {

// One word: its source range and its target range in the sentence.
WordAlignmentRecord word(uint32_t srcStart, uint32_t srcLength, uint32_t trgStart,
                         uint32_t trgLength, uint32_t dictId = 7) {
    // Each side is a list of ranges, here with exactly one. The default dictId of 7 is what the
    // lookup test expects back.
    return WordAlignmentRecord({{srcStart, srcLength}}, {{trgStart, trgLength}}, dictId, 3, 1, 2);
}

// Two sentences in the engine's form, the first ending in a line break:
//   "Red cat.\r\n" -> "赤い猫。\r\n"     words: Red/赤い, cat/猫
//   "Dog runs."    -> "犬が走る。"        words: Dog/犬, runs/走る
std::vector<TranslatedSentence> twoSentences() {
    return {
        {u"Red cat.\r\n", u"赤い猫。\r\n", {word(0, 3, 0, 2), word(4, 3, 2, 1)}, {}},
        {u"Dog runs.", u"犬が走る。", {word(0, 3, 0, 1), word(4, 4, 2, 2)}, {}},
    };
}

// Each line break is one unit shorter than in the engine's text: 18 units against 19 here, 10
// against 11 in the translation.
constexpr char16_t kSourcePane[] = u"Red cat.\nDog runs.";
constexpr char16_t kTranslationPane[] = u"赤い猫。\n犬が走る。";

// Rows fill this by position, so field order matters. An index of -1 means no sentence or no word;
// a row may name a sentence and still expect found to be false.
struct LookupCase {
    const char* name;
    bool inSource;
    uint32_t offset;
    bool found;
    int32_t sentence;
    int32_t word;
    uint32_t sentenceSrcStart;
    uint32_t sentenceTrgStart;
    uint32_t srcWordStart;
    uint32_t trgWordStart;
    std::u16string sourceWord;
    std::u16string targetWord;
};

class CorrespondenceTest : public testing::TestWithParam<LookupCase> {};

TEST_P(CorrespondenceTest, FindsTheSentenceAndTheWordInPaneOffsets) {
    const LookupCase& c = GetParam();
    const std::vector<TranslatedSentence> sentences = twoSentences();
    CorrespondenceFinder finder(sentences, kSourcePane, kTranslationPane);
    Correspondence result;
    EXPECT_EQ(finder.Find(result, c.inSource, c.offset), c.found);
    EXPECT_EQ(result.sentenceIndex, c.sentence);
    EXPECT_EQ(result.wordIndex, c.word);
    // Without a sentence the row's remaining zeros are not compared.
    if (c.sentence < 0)
        return;
    EXPECT_EQ(result.sentenceSrcStart, c.sentenceSrcStart);
    EXPECT_EQ(result.sentenceTrgStart, c.sentenceTrgStart);
    if (!c.found)
        return;
    // Word starts count from the start of the pane: "runs" is at 4 in a sentence starting at 9,
    // giving 13, and its translation at 2 after 5, giving 7.
    EXPECT_EQ(result.srcWordStart, c.srcWordStart);
    EXPECT_EQ(result.trgWordStart, c.trgWordStart);
    EXPECT_EQ(result.altWord.sourceWord, c.sourceWord);
    EXPECT_EQ(result.altWord.translation, c.targetWord);
    EXPECT_EQ(result.altWord.dictID, 7);
    EXPECT_TRUE(result.altWord.flag);
}

// A word's end is exclusive: offset 7 is the full stop right after "cat" (4 to 7), so it has a
// sentence but no word.
INSTANTIATE_TEST_SUITE_P(
    Lookups, CorrespondenceTest,
    testing::Values(
        LookupCase{"first_word", true, 1, true, 0, 0, 0, 0, 0, 0, u"Red", u"赤い"},
        LookupCase{"second_word", true, 5, true, 0, 1, 0, 0, 4, 2, u"cat", u"猫"},
        LookupCase{"inside_a_sentence_on_no_word", true, 7, false, 0, -1, 0, 0, 0, 0, u"", u""},
        // After the line break: pane offset 9 is engine offset 10, the
        // second sentence's start, where its first word starts.
        LookupCase{"after_a_line_break", true, 9, true, 1, 0, 9, 5, 9, 5, u"Dog", u"犬"},
        LookupCase{"word_of_the_second_line", true, 14, true, 1, 1, 9, 5, 13, 7, u"runs", u"走る"},
        LookupCase{"end_of_the_text_holds_the_last_sentence_and_no_word", true, 18, false, 1, -1, 9,
                   5, 0, 0, u"", u""},
        LookupCase{"beyond_the_text", true, 40, false, -1, -1, 0, 0, 0, 0, u"", u""},
        LookupCase{"translation_side", false, 7, true, 1, 1, 9, 5, 13, 7, u"runs", u"走る"},
        LookupCase{"translation_side_line_start", false, 5, true, 1, 0, 9, 5, 9, 5, u"Dog", u"犬"}),
    [](const testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

TEST(CorrespondenceFinderTest, NoSentencesFindNothing) {
    const std::vector<TranslatedSentence> none;
    CorrespondenceFinder finder(none, u"Text", u"");
    Correspondence result;
    EXPECT_FALSE(finder.Find(result, true, 0));
    EXPECT_EQ(result.sentenceIndex, -1);
}

// Offset 2 lies inside the source range 0 to 5, but the target list is empty, so only the sentence
// is reported.
TEST(CorrespondenceFinderTest, AWordWithoutCounterpartIsNoWord) {
    const std::vector<TranslatedSentence> sentences{
        {u"Hello there", u"こんにちは", {WordAlignmentRecord({{0, 5}}, {}, 1, 5, 0, 0)}, {}}};
    CorrespondenceFinder finder(sentences, u"Hello there", u"こんにちは");
    Correspondence result;
    EXPECT_FALSE(finder.Find(result, true, 2));
    EXPECT_EQ(result.sentenceIndex, 0);
}

} // namespace
