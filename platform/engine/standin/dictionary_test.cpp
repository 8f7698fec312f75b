/*
 * Tests the path from dictionary files to looked-up words: parsing, the search across several
 * dictionaries, the EDICT glossary, the limits on file reading, and the reduction of inflected
 * English words. Input is mostly written inline or into temporary folders, so the expected values
 * can be checked against the text beside them. A few tests also use the shipped English to
 * Japanese dictionary or /dev/zero.
 */
#include "platform/engine/standin/dictionaryset.h"

#include "platform/engine/standin/englishforms.h"
#include "platform/testing/tempdir.h"
#include "platform/win/codepage.h"

#include "platform/engine/standin/testdictionary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

// One input covers the format's special cases: a comment line, a CRLF ending among LF ones, two
// lines for one word and an empty translation. Looking up "Book" shows that the query is folded as
// well.
TEST(Dictionary, ParsesAlternativesInOrderAndFoldsCase) {
    auto dictionary =
        Dictionary::Parse("# comment\nbook\t本\tNoun\r\nbook\t予約する\tVerb\nthe\t\tMiscOther\n");
    ASSERT_TRUE(dictionary);
    const auto& book = dictionary->Find(u"Book");
    ASSERT_EQ(book.size(), 2u);
    EXPECT_EQ(book[0].translation, u"本");
    EXPECT_EQ(book[1].pos, PartOfSpeech::Verb);
    ASSERT_EQ(dictionary->Find(u"the").size(), 1u);
    EXPECT_EQ(dictionary->Find(u"the")[0].translation, u"");
    EXPECT_TRUE(dictionary->Find(u"missing").empty());
}

// The fields are separated by blanks instead of tabs, so Parse finds no tab and refuses the text.
TEST(Dictionary, ALineWithoutFieldsIsRefused) {
    EXPECT_FALSE(Dictionary::Parse("book 本 Noun\n"));
}

TEST(DictionarySet, ShippedNamesCannotClimbOutOfTheirFolder) {
    EXPECT_TRUE(DictionaryPath(u"builtin://../etc/passwd").empty());
    EXPECT_FALSE(LoadNamedDictionary(u"builtin://../CMakeLists.txt"));
    // The plain name loads, so the refusals above come from the climbing paths and not from the
    // prefix.
    EXPECT_TRUE(LoadNamedDictionary(u"builtin://EnglishJapanese.SD"));
}

TEST(DictionarySet, UserDictionariesComeBeforeSystemOnesAndKeepListPositions) {
    TempDictionary user("book\tユーザー本\tNoun\n");
    // The user dictionary is listed second on purpose: its entry wins for "book", yet dictId stays
    // 1, its place in the list. "pen" comes from the system dictionary at place 0.
    DictionarySet set({u"builtin://EnglishJapanese.SD", user.name()});
    DictionaryHit hit = set.Find(u"book");
    ASSERT_TRUE(hit.entry);
    EXPECT_EQ(hit.entry->translation, u"ユーザー本");
    EXPECT_EQ(hit.dictId, 1u);
    EXPECT_EQ(set.Find(u"pen").dictId, 0u);
    EXPECT_EQ(set.Find(u"zzz").dictId, kNoDictionary);
}

namespace {

// An EDICT file in EUC-JP, written for one test.
class TempEdict {
public:
    explicit TempEdict(std::u16string_view lines) : folder_("standin-edict") {
        // Three bytes is the most a character takes in EUC-JP, so the buffer holds any input; the
        // resize below cuts it to the bytes written.
        std::string bytes(lines.size() * 3, '\0');
        int count = WideCharToMultiByte(51932, 0, lines.data(), int(lines.size()), bytes.data(),
                                        int(bytes.size()), nullptr, nullptr);
        bytes.resize(size_t(count));
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the constructor returns.
        std::ofstream(path(), std::ios::binary) << bytes;
    }
    std::filesystem::path path() const { return folder_.path() / "edict"; }

private:
    TempDir folder_;
};

// Reduces entries to their translations, so that one comparison covers both content and order.
std::vector<std::u16string> translationsOf(const std::vector<DictionaryEntry>& entries) {
    std::vector<std::u16string> out;
    for (const auto& entry : entries)
        out.push_back(entry.translation);
    return out;
}

} // namespace

TEST(EdictGlossary, GlossesBothWaysCommonWordsAndFirstSensesFirst) {
    // The first line is a file header and must not become an entry, which the search for its
    // question marks checks below.
    TempEdict file(u"　？？？ /EDICT test file/\n"
                   u"書籍 [しょせき] /(n) book/publication/(P)/\n"
                   u"ブック /(n) book/(P)/\n"
                   u"本 [ほん] /(n) (1) book/volume/(pref) (2) this/(P)/\n"
                   u"読む [よむ] /(v5m,vt) (1) to read/(2) to count/(P)/\n"
                   u"古書 [こしょ] /(n) old book/(arch) book/\n");
    using Direction = EdictGlossary::Direction;
    EdictGlossary glossary(file.path());
    const auto& book = glossary.Find(Direction::EnglishToJapanese, u"Book");
    // The order follows from the lines above: 本 is shorter than 書籍, ブック is a loanword, and 古書 has
    // "book" only under (arch) and lacks the (P) mark.
    EXPECT_EQ(translationsOf(book),
              (std::vector<std::u16string>{u"本", u"書籍", u"ブック", u"古書"}))
        << "short headwords first, loanwords after native words, rare senses last";
    EXPECT_EQ(book.front().pos, PartOfSpeech::Noun);
    // The glossary line says "to read", so the leading "to" must be dropped for "read" to find it.
    EXPECT_EQ(translationsOf(glossary.Find(Direction::EnglishToJapanese, u"read")),
              std::vector<std::u16string>{u"読む"});
    const auto& read = glossary.Find(Direction::JapaneseToEnglish, u"読む");
    // Sense numbers and "to" are gone, the senses keep their order, and (P) is not taken for a
    // translation.
    EXPECT_EQ(translationsOf(read), (std::vector<std::u16string>{u"read", u"count"}));
    EXPECT_EQ(read.front().pos, PartOfSpeech::Verb);
    EXPECT_EQ(translationsOf(glossary.Find(Direction::JapaneseToEnglish, u"ほん")),
              (std::vector<std::u16string>{u"book", u"volume", u"this"}))
        << "readings find their headword";
    EXPECT_TRUE(glossary.Find(Direction::JapaneseToEnglish, u"？？？").empty());
    EXPECT_TRUE(glossary.Find(Direction::EnglishToJapanese, u"missing").empty());
    // 古書 contains the character too, but not at its start, so it is not listed.
    EXPECT_EQ(glossary.WordsStartingWith(Direction::JapaneseToEnglish, u"書", 10),
              std::vector<std::u16string>{u"書籍"});
    EXPECT_EQ(glossary.WordsStartingWith(Direction::EnglishToJapanese, u"co", 10),
              std::vector<std::u16string>{u"count"});
}

TEST(EdictGlossary, AFileThatIsNotRegularGivesNoGlossesAndSaysWhy) {
    // /dev/zero never reaches an end, so a reader that did not check the file type first would
    // read up to its limit or without stopping.
    EdictGlossary glossary("/dev/zero");
    EXPECT_TRUE(glossary.Find(EdictGlossary::Direction::EnglishToJapanese, u"book").empty());
    EXPECT_EQ(glossary.error(), DictionaryFileError::NotRegularFile);
}

TEST(DictionaryFile, RefusesDevicesFoldersMissingAndOversizedFiles) {
    TempDir folder("standin-file");
    auto small = folder.path() / "small";
    std::ofstream(small) << "12345";
    struct Case {
        std::filesystem::path path;
        size_t limit;
        DictionaryFileError error;
    };
    // The two rows for the five-byte file fix the limit as inclusive: 4 is too small and 5 is
    // enough.
    for (const Case& row : {Case{"/dev/zero", 100, DictionaryFileError::NotRegularFile},
                            Case{folder.path(), 100, DictionaryFileError::NotRegularFile},
                            Case{folder.path() / "missing", 100, DictionaryFileError::Missing},
                            Case{small, 4, DictionaryFileError::TooLarge},
                            Case{small, 5, DictionaryFileError::None}}) {
        SCOPED_TRACE(row.path.string());
        // Starts with a value that no row expects, so a call that leaves it untouched fails the
        // test, also in the row that expects None.
        DictionaryFileError error = DictionaryFileError::Malformed;
        auto bytes = ReadDictionaryFile(row.path, row.limit, error);
        EXPECT_EQ(error, row.error);
        EXPECT_EQ(bytes.has_value(), row.error == DictionaryFileError::None);
    }
}

TEST(EnglishBaseForms, InflectedWordsLeadToTheirDictionaryForms) {
    struct Case {
        std::u16string word;
        std::u16string form;
    };
    // Each row stands for one kind of ending: plain s, ies for y, ing, a dropped e, a doubled
    // consonant before ed and before ing, and the possessive.
    for (const Case& row :
         {Case{u"books", u"book"}, Case{u"Cities", u"city"}, Case{u"reading", u"read"},
          Case{u"smiled", u"smile"}, Case{u"stopped", u"stop"}, Case{u"running", u"run"},
          Case{u"teacher's", u"teacher"}}) {
        auto forms = EnglishBaseForms(row.word);
        // Checks only that the form is among the results, since the rules may offer several
        // guesses for one word.
        EXPECT_NE(std::find(forms.begin(), forms.end(), row.form), forms.end())
            << testing::PrintToString(row.word);
    }
    // A folder that does not exist gives empty lists, so this shows that the rules alone offer
    // nothing for "is".
    const EnglishExceptions none(std::filesystem::path("/nonexistent"));
    EXPECT_TRUE(EnglishBaseForms(u"is", none).empty());
}

// Irregular forms come from WordNet's exception lists, before the rules'
// guesses; what is not a plain word in a list is left out.
TEST(EnglishBaseForms, IrregularFormsComeFromTheExceptionLists) {
    TempDir folder;
    // The lists overlap on purpose: "saw" and "left" appear here with a verb base and below as
    // their own base form, and the verb base is expected first. The 300-letter word and the one
    // with an underscore are the entries to be left out.
    std::ofstream(folder / "verb.exc") << "bought buy\nis be\nleft leave\nsaw see\n"
                                       << std::string(300, 'x') << " long\nbad_form b\n";
    std::ofstream(folder / "noun.exc") << "children child\nsaw saw\n\n";
    std::ofstream(folder / "adj.exc") << "better good well\nleft left\n";
    // Built only after the three files are written and closed.
    const EnglishExceptions lists(folder.path());
    struct Case {
        std::u16string word;
        std::vector<std::u16string> first;
    };
    for (const Case& row :
         {Case{u"bought", {u"buy"}}, Case{u"Children", {u"child"}}, Case{u"is", {u"be"}},
          Case{u"better", {u"good", u"well"}}, Case{u"saw", {u"see"}}, Case{u"left", {u"leave"}}}) {
        auto forms = EnglishBaseForms(row.word, lists);
        // Keeps just the leading forms, so later guesses do not matter. The minimum avoids padding
        // a short result with empty strings.
        forms.resize(std::min(forms.size(), row.first.size()));
        EXPECT_EQ(forms, row.first) << testing::PrintToString(row.word);
    }
    // Asks the lists directly, so guesses made by the rules cannot blur the result.
    EXPECT_TRUE(lists.BaseFormsOf(std::u16string(300, u'x')).empty());
    EXPECT_TRUE(lists.BaseFormsOf(u"bad_form").empty());
}
