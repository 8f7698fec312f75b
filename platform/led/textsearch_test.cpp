/*
 * Checks the store's searching and word finding, and the line end normalizer, against inputs with
 * their expected answers written out. Search and word cases run from tables, each on a fresh store
 * and under a trace with its name, so that a failure tells which row broke. The stores get chunk
 * sizes of 4 and 3, so that many of the short texts span more than one chunk.
 */
#include "platform/led/chunkedarraytextstore.h"
#include "platform/led/linenormalizer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr size_t kNone = ChunkedArrayTextStore::kBadIndex;

// The rows give the parameters in the order pattern, wrap, whole word, exact case. What a row
// leaves out takes the default: wrapping on, the other two off.
struct FindCase {
    const char* name;
    std::u16string text;
    SearchParameters parameters;
    size_t from;
    size_t expected;
};

TEST(TextSearch, FindsByTheParameters) {
    // In the first row the search starts at 5, past the start of "two" at 4, so it finds "TWO" at
    // 8. In the last row the six letters cannot fit in one chunk of 4.
    const std::vector<FindCase> cases = {
        {"ignores case by default", u"One two TWO", {u"two"}, 5, 8},
        {"folds full-width letters", u"ＡＢＣ and ａｂｃ", {u"ａｂｃ"}, 0, 0},
        {"exact case when asked", u"One two TWO", {u"TWO", true, false, true}, 0, 8},
        {"wraps to the start", u"two one", {u"two"}, 3, 0},
        {"stops at the end without wrap", u"two one", {u"two", false}, 3, kNone},
        {"finds a match that begins where it starts", u"abab", {u"ab", false}, 2, 2},
        {"whole words only", u"cat catalog cat", {u"cat", false, true}, 1, 12},
        {"a whole word of kana next to kanji",
         u"日本語のテキスト",
         {u"テキスト", true, true},
         0,
         4},
        {"nothing for an empty pattern", u"abc", {u""}, 0, kNone},
        {"nothing for a pattern longer than the text", u"ab", {u"abc"}, 0, kNone},
        {"a match across a chunk boundary", u"xxxxxxxneedle", {u"needle"}, 0, 7},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkedArrayTextStore store(4);
        store.Replace(0, 0, c.text);
        EXPECT_EQ(store.Find(c.parameters, c.from), c.expected);
    }
}

struct WordCase {
    const char* name;
    std::u16string text;
    size_t position;
    size_t start;
    size_t end;
    bool real;
};

// Positions count UTF-16 units, one for each kana or kanji used here. At the end of the text the
// last word is expected, and an empty text gives an empty range that is no word.
TEST(TextSearch, FindsTheWordAroundAPosition) {
    const std::vector<WordCase> cases = {
        {"inside a word", u"hello world", 7, 6, 11, true},
        {"on the space", u"hello world", 5, 5, 6, false},
        {"at the end of the text", u"hello world", 11, 6, 11, true},
        {"katakana with a long vowel", u"コーヒーを飲む", 1, 0, 4, true},
        {"kanji with the hiragana after it", u"日本語のテキスト", 1, 0, 4, true},
        {"a verb with its endings", u"東京へ行きました。", 5, 3, 8, true},
        {"hiragana finds its kanji", u"東京へ行きました。", 7, 3, 8, true},
        {"katakana after hiragana", u"東京へ行きました。", 2, 0, 3, true},
        {"hiragana alone", u"これはペンです", 1, 0, 3, true},
        {"katakana stops kanji", u"テキスト本", 4, 4, 5, true},
        {"a contraction stays whole", u"I don't know", 4, 2, 7, true},
        {"a number stays whole", u"pi is 3.14.", 7, 6, 10, true},
        {"a hyphen parts words", u"well-known", 6, 5, 10, true},
        {"punctuation is no word", u"end. Next", 3, 3, 4, false},
        {"Japanese punctuation is no word", u"です。", 2, 2, 3, false},
        {"empty text", u"", 0, 0, 0, false},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkedArrayTextStore store(3);
        store.Replace(0, 0, c.text);
        // The results start out wrong, 99 and the opposite of the expected flag, so that a result
        // left unwritten fails the case.
        size_t start = 99, end = 99;
        bool real = !c.real;
        store.FindWordBreaks(c.position, &start, &end, &real);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(real, c.real);
    }
}

TEST(LineNormalizer, MakesEveryLineEndALineFeed) {
    EXPECT_EQ(NormalizeTextToNL(u"a\r\nb\rc\nd\r"), u"a\nb\nc\nd\n");
    // The first return stands alone and the second pairs with the line feed, which makes two line
    // ends, not three.
    EXPECT_EQ(NormalizeTextToNL(u"\r\r\n"), u"\n\n");
    EXPECT_EQ(NormalizeTextToNL(u""), u"");
}

} // namespace
