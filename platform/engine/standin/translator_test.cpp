/*
 * Checks the word by word translation: the translated text, the records of the source words and
 * the blanks between pieces. The first tests build a Translator over one built-in dictionary, call
 * Translate on a single string and, where they look at records, read the ranges back through the
 * strings they point into. The table of cases sends whole texts through TranslateText and compares
 * the text alone. The last test calls Tokenize directly with a very long source. The expected
 * texts depend on the entries of the dictionaries.
 */
#include "platform/engine/standin/translator.h"

#include "platform/engine/standin/characters.h"
#include "platform/engine/standin/englishexceptions.h"
#include "platform/engine/standin/translationrun.h"

#include <gtest/gtest.h>

namespace {

// The morphology argument stays at its null default, so Japanese is cut by the longest match, and
// the expected texts hold for that way of segmenting.
Translator translatorFor(const std::u16string& source, const std::u16string& target,
                         const std::u16string& dictionary, bool markup = false) {
    return Translator(source, target, DictionarySet({u"builtin://" + dictionary}), markup);
}

// The result is a view into the string given, which must outlive it. Source ranges go with the
// text passed to Translate, target ranges with the text it returned.
std::u16string_view at(const std::u16string& text, const TokenRange& range) {
    return std::u16string_view(text).substr(range.start, range.length);
}

} // namespace

TEST(Translator, EnglishToJapaneseWordByWordWithAlignment) {
    Translator translator = translatorFor(u"English", u"Japanese", u"EnglishJapanese.SD");
    std::u16string source = u"I read the book.\r\n";
    SentenceTranslation out = translator.Translate(source);
    // A blank waits as pending and is written only between two pieces of spaced scripts; 私 and 読む
    // are not, so the blanks go. The full stop takes its Japanese form and the line end stays.
    EXPECT_EQ(out.text, u"私読む本。\r\n");
    // Stops the test here on a wrong count, before the records are indexed.
    ASSERT_EQ(out.words.size(), 4u);
    EXPECT_EQ(at(source, out.words[1].source[0]), u"read");
    // Here "read" covers 4 units from 2 in the source, and 読む covers 2 units from 1 in the output.
    EXPECT_EQ(at(out.text, out.words[1].target[0]), u"読む");
    EXPECT_EQ(out.words[1].dictId, 0u);
    EXPECT_EQ(out.words[1].sourcePos, ULONG(PartOfSpeech::Verb));
    // This is the length of the entry's source text, not of the word met, so the two can differ
    // for an inflected form.
    EXPECT_EQ(out.words[1].dictWordLen, 4u);
    // "the" has an empty translation: a source range and no target range.
    EXPECT_EQ(at(source, out.words[2].source[0]), u"the");
    EXPECT_TRUE(out.words[2].target.empty());
}

TEST(Translator, IrregularEnglishFormsAreTranslatedByTheirDictionaryForm) {
    // lookUp reaches the entry for "bought" through the base forms it tries after the word itself,
    // and an irregular form needs the exception lists for that.
    if (InstalledEnglishExceptions().empty())
        GTEST_SKIP() << "WordNet's exception lists come from scripts/install-deps";
    Translator translator = translatorFor(u"English", u"Japanese", u"EnglishJapanese.SD");
    EXPECT_EQ(translator.Translate(u"I bought 3 apples.").text, u"私買う3りんご。");
}

TEST(Translator, UnknownWordsAreCopiedWithoutDictionary) {
    Translator translator = translatorFor(u"English", u"Japanese", u"EnglishJapanese.SD");
    SentenceTranslation out = translator.Translate(u"Zork");
    EXPECT_EQ(out.text, u"Zork");
    ASSERT_EQ(out.words.size(), 1u);
    // With no entry found, appendWord copies the word and leaves the record's dictionary at its
    // default.
    EXPECT_EQ(out.words[0].dictId, kNoDictionary);
}

TEST(Translator, JapaneseIsSegmentedByLongestMatch) {
    Translator translator = translatorFor(u"Japanese", u"English", u"JapaneseEnglish.SD");
    std::u16string source = u"私は日本語の本を読む。";
    SentenceTranslation out = translator.Translate(source);
    // は adds no text but still gets a record, which makes 日本語 record 2. Each later word puts a
    // blank before itself; the full stop is not a word and does not.
    EXPECT_EQ(out.text, u"I Japanese of book read.");
    // "日本語" is one word, not "日本" and "語".
    EXPECT_EQ(at(source, out.words[2].source[0]), u"日本語");
}

TEST(Translator, ChineseToJapanese) {
    Translator translator = translatorFor(u"Chinese", u"Japanese", u"ChineseJapanese.SD");
    // The comma is matched by its Chinese form and comes out in its Japanese one.
    EXPECT_EQ(translator.Translate(u"我喜欢猫，你喜欢狗。").text, u"私好き猫、あなた好き犬。");
}

TEST(Translator, MarkupStaysInPlaceAndOnlyTextIsTranslated) {
    Translator translator = translatorFor(u"English", u"Japanese", u"EnglishJapanese.SD", true);
    std::u16string source = u"<p class=\"book\">good &amp; book</p>";
    SentenceTranslation out = translator.Translate(source);
    EXPECT_EQ(out.text, u"<p class=\"book\">良い&amp;本</p>");
    // Neither the entity nor the attribute's "book" gets a record, so record 1 is the "book" of
    // the text.
    ASSERT_EQ(out.words.size(), 2u);
    EXPECT_EQ(at(out.text, out.words[1].target[0]), u"本");
}

namespace {

struct TranslationCase {
    // Becomes part of the test's name, so it must be unique and made of ASCII letters and digits.
    const char* name;
    const char16_t* pair;
    bool markup;
    std::u16string source;
    std::u16string expected;
};

// Any pair but "ej" gives Japanese to English, so a third direction needs its own branch.
Translator translatorForPair(std::u16string_view pair, bool markup) {
    if (pair == u"ej")
        return translatorFor(u"English", u"Japanese", u"EnglishJapanese.SD", markup);
    return translatorFor(u"Japanese", u"English", u"JapaneseEnglish.SD", markup);
}

class TranslatorText : public testing::TestWithParam<TranslationCase> {};

} // namespace

// Whole texts, sentence by sentence, through the shipped dictionaries.
TEST_P(TranslatorText, Translates) {
    const TranslationCase& row = GetParam();
    Translator translator = translatorForPair(row.pair, row.markup);
    std::u16string out = TranslateText(translator, row.source);
    EXPECT_EQ(out, row.expected);
    // An emoji here takes two UTF-16 units or more; a cut inside a pair would leave a lone
    // surrogate.
    EXPECT_TRUE(IsValidUtf16(out));
}

// In "Zorblax quintessence is good." only the blank between the two copied words stays, since the
// words after them come out in Japanese. In "It is 3.14." the point inside the number is kept and
// only the last one changes.
INSTANTIATE_TEST_SUITE_P(
    Cases, TranslatorText,
    testing::Values(
        TranslationCase{"EmojiStayWholeAroundIdeographs", u"je", false, u"😀本😀", u"😀 book 😀"},
        TranslationCase{"IterationMarkBelongsToItsWord", u"je", false, u"人々", u"people"},
        TranslationCase{"JoinedEmojiAndFlagsStayWhole", u"ej", false,
                        u"good 👩‍💻 dog 🇯🇵", u"良い👩‍💻犬🇯🇵"},
        TranslationCase{"DecimalNumber", u"ej", false, u"It is 3.14.", u"それです3.14。"},
        TranslationCase{"NumbersWithSeparatorsAndTimes", u"ej", false, u"Buy 1,000 at 10:30.",
                        u"買う1,000で10:30。"},
        TranslationCase{"UrlWithQueryBeforeFullStop", u"ej", false,
                        u"Read https://example.com/a?b=1&c=(2). Now.",
                        u"読むhttps://example.com/a?b=1&c=(2)。今。"},
        TranslationCase{"WwwAddress", u"ej", false, u"See www.example.org, now.",
                        u"見るwww.example.org、今。"},
        TranslationCase{"EmailAddress", u"ej", false, u"Write to info@mail.example.com.",
                        u"書くへinfo@mail.example.com。"},
        TranslationCase{"UnknownWordsKeepTheirBlanks", u"ej", false,
                        u"Zorblax quintessence is good.", u"Zorblax quintessenceです良い。"},
        TranslationCase{"EnglishSentencesKeepTheirBlank", u"je", false, u"私は学生です。本を読む。",
                        u"I student is. book read."},
        TranslationCase{"FullWidthNumberStaysWhole", u"je", false, u"３．１４の本",
                        u"３．１４ of book"},
        TranslationCase{"ClosingBracketEndsTheSentenceWithIt", u"je", false, u"「本を読む。」私は",
                        u"「book read.」 I"},
        TranslationCase{"ScriptAndStyleAreNotTranslated", u"ej", true,
                        u"<style>p{content:\"book > pen\"}</style><p>good book</p>"
                        u"<script>if (a < b) x = \"<b>dog</b>. Cat.\";</script>",
                        u"<style>p{content:\"book > pen\"}</style><p>良い本</p>"
                        u"<script>if (a < b) x = \"<b>dog</b>. Cat.\";</script>"},
        TranslationCase{"QuotedAttributeMayHoldAngleBracket", u"ej", true,
                        u"<a title=\"a > b. c\" href='x>y'>good</a> dog",
                        u"<a title=\"a > b. c\" href='x>y'>良い</a>犬"},
        TranslationCase{"CommentMayHoldAngleBracket", u"ej", true, u"<!-- book > pen. dog --> good",
                        u"<!-- book > pen. dog -->良い"},
        TranslationCase{"BareLessThanIsText", u"ej", true, u"good < bad &amp; dog",
                        u"良い<悪い&amp;犬"},
        TranslationCase{"WordsAfterAnEndTagAreSpaced", u"je", true, u"私は<b>日本語</b>の本",
                        u"I <b>Japanese</b> of book"},
        TranslationCase{"ScriptEndTagIsFoundInAnyCase", u"ej", true,
                        u"<SCRIPT type=x>book</Script >book", u"<SCRIPT type=x>book</Script >本"}),
    [](const testing::TestParamInfo<TranslationCase>& info) { return info.param.name; });

// A long text without punctuation is segmented in time that grows linearly
// with it; before, every character scanned the rest of the run.
TEST(Translator, JapaneseWithoutPunctuationIsSegmentedInLinearTime) {
    Translator translator = translatorFor(u"Japanese", u"English", u"JapaneseEnglish.SD");
    std::u16string source;
    // The phrase has 12 units, so 125,000 copies make exactly 1,500,000.
    while (source.size() < 1500000)
        source += u"私は日本語の本を読む人々";
    DictionarySet dictionaries({u"builtin://JapaneseEnglish.SD"});
    // Unspaced source, no markup and no morphology: the longest match does all the cutting.
    auto tokens = Tokenize(source, {false, false, nullptr}, dictionaries);
    size_t covered = 0;
    for (const Token& token : tokens)
        covered += token.length;
    // Translate sees the source only through its tokens, so a stretch that no token covered would
    // be lost from the output.
    EXPECT_EQ(covered, source.size());
    EXPECT_EQ(source.substr(tokens[2].start, tokens[2].length), u"日本語");
}
