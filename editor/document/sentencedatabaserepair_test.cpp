/*
 * Checks that repairing separators only where edits fell gives the same document as repairing each
 * sentence whole. Each test loads the same three sentences into two databases and applies the same
 * edits to both. The first fixture then runs RepairDirtySentences on one and RepairSeparators over
 * each index of the other; the second writes a translation over the unrepaired and the repaired
 * text. Both end by comparing the two databases on the source and the translation side, so the
 * whole repair serves as the expected result.
 */
#include "editor/document/sentencedatabase.h"

#include "editor/document/sentencedatabase_testing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// A long sentence, with line feeds and blanks, between two short ones.
std::vector<SentencePair> LongSentenceBetweenShortOnes() {
    std::u16string source = u"\n  Start of a long sentence";
    std::u16string translation = u"長い文の始まり";
    // Each turn adds 33 units to the source, 6600 in all, so NulsFromEnd needs two of its
    // 4096-unit blocks there; the translation, at 1208 units, fits in one.
    for (int n = 0; n < 200; ++n) {
        source += u" with words,\nlines and more words";
        translation += u"、言葉\nと行";
    }
    return {{u"Head. ", u"頭。"}, {source + u". ", translation + u"。"}, {u"Tail", u"尾"}};
}

// A place in the text as loaded: the long sentence's start, middle or end
// (just before its separator), moved by a few units.
enum class Near { kStart, kMiddle, kEnd };

struct Place {
    Near near;
    ptrdiff_t shift = 0;

    // Reads the bounds at the time of the call, so a later edit is placed in the text the earlier
    // ones left. In the source as loaded, the long sentence runs from 7 to 6637 with its separator
    // at 6636: kStart gives 7, kMiddle 3322, kEnd 6636, and kStart shifted by -1 the separator
    // before it.
    size_t In(SentenceDatabase& db, bool source) const {
        const size_t start = db.GetSentence(1).GetStart(source);
        const size_t end = db.GetSentence(1).GetEnd(source);
        const size_t at = near == Near::kStart    ? start
                          : near == Near::kMiddle ? (start + end) / 2
                                                  : end - 1;
        return size_t(ptrdiff_t(at) + shift);
    }
};

// [from, to) replaced by the text.
struct Edit {
    bool source;
    Place from;
    Place to;
    // Text holding NULs needs the s suffix: converted from a bare literal, the string would stop
    // before the first one.
    std::u16string text;
};

// Both ends are the same place, so the text goes in and nothing is removed.
Edit Typed(bool source, Place at, std::u16string text) {
    return {source, at, at, std::move(text)};
}

struct RepairCase {
    const char* name;
    std::vector<Edit> edits;
};

const std::vector<RepairCase>& RepairCases() {
    using namespace std::string_literals;
    constexpr Near kStart = Near::kStart;
    constexpr Near kMiddle = Near::kMiddle;
    constexpr Near kEnd = Near::kEnd;
    // Places resolve against the loaded text: "both its separators pasted over" replaces 4 to 6638
    // in the source, leaving "Head", two NULs and "ail".
    static const std::vector<RepairCase> cases = {
        {"a character typed in the middle", {Typed(true, {kMiddle}, u"x")}},
        {"a line feed typed in the middle", {Typed(true, {kMiddle}, u"\n")}},
        {"a line feed deleted", {{true, {kStart}, {kStart, 1}, u""}}},
        {"text with separators pasted in the middle", {Typed(true, {kMiddle}, u"a\0b\nc\0"s)}},
        {"a separator pasted at the start", {Typed(true, {kStart}, u"\0"s)}},
        {"text with a separator typed at the end", {Typed(true, {kEnd}, u"z\0\n"s)}},
        {"its own separator deleted", {{true, {kEnd}, {kEnd, 1}, u""}}},
        {"the separator before it deleted", {{true, {kStart, -1}, {kStart}, u""}}},
        {"a range over its end replaced by text with separators",
         {{true, {kEnd, -5}, {kEnd, 3}, u"\0q\0"s}}},
        {"both its separators pasted over", {{true, {kStart, -3}, {kEnd, 2}, u"\0\0"s}}},
        {"text with separators pasted in the translation", {Typed(false, {kMiddle}, u"訳\0文"s)}},
        {"two pastes far apart before one repair",
         {Typed(true, {kStart, 3}, u"\0"s), Typed(true, {kEnd, -3}, u"y\0"s)}},
        {"a separator pasted in the middle and text typed at the start",
         {Typed(true, {kMiddle}, u"\0"s), Typed(true, {kStart}, u"abc")}},
        {"the translation cut from its start to the middle and a separator typed",
         {{false, {kStart}, {kMiddle}, u""}, Typed(false, {kStart, 2}, u"\0"s)}},
    };
    return cases;
}

// GoogleTest finds this by argument type and prints the case's name in place of its bytes.
void PrintTo(const RepairCase& repairCase, std::ostream* out) {
    *out << repairCase.name;
}

class RepairAfterEdits : public ::testing::TestWithParam<RepairCase> {};

// After typing, only what the edits touched is looked at; the sentences
// come out as when every sentence is looked over whole.
TEST_P(RepairAfterEdits, GivesTheSentencesOfAWholeRepair) {
    SentenceDatabase edited{5};
    SentenceDatabase whole{5};
    for (SentenceDatabase* db : {&edited, &whole}) {
        Load(*db, LongSentenceBetweenShortOnes());
        // No repair runs between the edits, so one pass has to cover all that a case touched.
        for (const Edit& edit : GetParam().edits) {
            db->GetTextStore(edit.source)
                .Replace(edit.from.In(*db, edit.source), edit.to.In(*db, edit.source), edit.text);
        }
    }
    edited.RepairDirtySentences();
    // The count is read anew on each turn, since RepairSeparators may split or join sentences.
    for (int32_t i = 0; i < whole.GetSentenceCount(); ++i) {
        whole.RepairSeparators(i);
    }
    ExpectSeparatorInvariant(edited);
    for (bool source : {true, false}) {
        EXPECT_EQ(StoreText(edited, source), StoreText(whole, source)) << source;
    }
    // Equal stores could still be cut into sentences at different places.
    EXPECT_EQ(Texts(edited), Texts(whole));
    // The first call cleared the dirty range and both edited spans, so a second has nothing to
    // change.
    EXPECT_FALSE(edited.RepairDirtySentences());
}

INSTANTIATE_TEST_SUITE_P(InALongSentence, RepairAfterEdits, ::testing::ValuesIn(RepairCases()),
                         CaseName());

// Edits not yet looked over, then a translation written over the long
// sentence.
struct WriteCase {
    const char* name;
    std::vector<Edit> edits;
    std::u16string text;
};

const std::vector<WriteCase>& WriteCases() {
    using namespace std::string_literals;
    constexpr Near kMiddle = Near::kMiddle;
    static const std::vector<WriteCase> cases = {
        {"nothing edited", {}, u"訳。"},
        {"a separator pasted in the source", {Typed(true, {kMiddle}, u"\0"s)}, u"訳。"},
        {"a separator pasted in the translation", {Typed(false, {kMiddle}, u"\0"s)}, u"訳。"},
        {"a translation holding a NUL", {}, u"訳\0文"s},
    };
    return cases;
}

void PrintTo(const WriteCase& writeCase, std::ostream* out) {
    *out << writeCase.name;
}

class WriteOverEdits : public ::testing::TestWithParam<WriteCase> {};

// The document ends as when every sentence was repaired before the write.
TEST_P(WriteOverEdits, EndsAsAWriteOverRepairedSentences) {
    const WriteCase& write = GetParam();
    SentenceDatabase edited{5};
    SentenceDatabase repaired{5};
    for (SentenceDatabase* db : {&edited, &repaired}) {
        Load(*db, LongSentenceBetweenShortOnes());
        for (const Edit& edit : write.edits) {
            db->GetTextStore(edit.source)
                .Replace(edit.from.In(*db, edit.source), edit.to.In(*db, edit.source), edit.text);
        }
    }
    for (int32_t i = 0; i < repaired.GetSentenceCount(); ++i) {
        repaired.RepairSeparators(i);
    }
    // The ranges stay valid in each case: 0 to 1 fits the shortest text written, two units long,
    // and 1 to 4 lies well before the middle, where the source separator is pasted.
    const WordAlignmentRecord word({{1, 4}}, {{0, 1}}, 5, 3, 1, 2);
    for (SentenceDatabase* db : {&edited, &repaired}) {
        db->PutTranslation(1, write.text, {word});
        // The repaired database needs this too, as one case writes a NUL with the translation
        // itself.
        db->RepairDirtySentences();
    }
    ExpectSeparatorInvariant(edited);
    for (bool source : {true, false}) {
        EXPECT_EQ(StoreText(edited, source), StoreText(repaired, source)) << source;
    }
    EXPECT_EQ(Texts(edited), Texts(repaired));
    const std::vector<WordAlignmentRecord> words = edited.GetSentence(1).GetWordRecords();
    // Stops the test here on a wrong count, before words[0] is read.
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].srcRanges, word.srcRanges);
    EXPECT_EQ(words[0].trgRanges, word.trgRanges);
}

INSTANTIATE_TEST_SUITE_P(InALongSentence, WriteOverEdits, ::testing::ValuesIn(WriteCases()),
                         CaseName());

} // namespace
