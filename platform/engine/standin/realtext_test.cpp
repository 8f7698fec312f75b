// Real English and Japanese sentences and paragraphs through the stand-in
// engine, with the machine's dictionaries (MeCab, EDICT) and with the
// shipped ones only: every alignment valid, no character lost or split,
// markup, scripts and styles byte for byte, known words translated.

#include "platform/com/combstr.h"
#include "platform/engine/engineoptions.h"
#include "platform/engine/standin/catalog.h"
#include "platform/engine/standin/characters.h"
#include "platform/engine/standin/edictglossary.h"
#include "platform/engine/standin/engineinfoobject.h"
#include "platform/engine/standin/japanesemorphology.h"
#include "platform/engine/standin/recordingcallbacks.h"
#include "platform/engine/translationengine.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// One row of the table both tests run over. The source is translated once for each test and
// dictionary setting, and the lists below it say what to look for in the result.
struct RealText {
    // Becomes part of the generated test name, so it must be unique among the rows and hold only
    // letters, digits or underscores.
    const char* name;
    // Looked up with EngineVersions, of which the first entry is used.
    const char16_t* engine;
    // Turns the HTML option on; without it tags would be given to the engine as plain text.
    bool markup;
    std::u16string source;
    // Pieces that come out as they stand, in this order.
    std::vector<std::u16string> verbatim;
    // Words of the shipped dictionary and their translations.
    std::vector<std::pair<std::u16string, std::u16string>> known;
    // Words only the machine's dictionaries know.
    std::vector<std::u16string> installedOnly;
};

// Offsets in these texts count UTF-16 units, so an emoji or the rare kanji 𠮷 takes two. A word
// belongs in the known list only if both dictionary settings give the same translation, because
// that list is checked under both.
const RealText realTexts[] = {
    {"PlainSentence",
     u"EnglishJapanese Standard",
     false,
     u"The teacher gives the student a new book.",
     {},
     {{u"teacher", u"先生"}, {u"student", u"学生"}, {u"new", u"新しい"}, {u"book", u"本"}},
     {}},
    {"NumbersAndTimes",
     u"EnglishJapanese Standard",
     false,
     u"The train leaves at 10:30 and costs 1,250 yen, about 3.5% more than last year.",
     {u"10:30", u"1,250", u"3.5%"},
     {{u"train", u"電車"}, {u"year", u"年"}},
     {u"yen"}},
    {"UrlAndAddress",
     u"EnglishJapanese Standard",
     false,
     u"Please read the manual at https://example.com/docs/start?lang=en#intro and write to "
     u"support@example.org if you find a problem.",
     {u"https://example.com/docs/start?lang=en#intro", u"support@example.org"},
     {{u"read", u"読む"}, {u"problem", u"問題"}},
     {u"manual"}},
    {"QuotesAndInflections",
     u"EnglishJapanese Standard",
     false,
     u"She said, \"I love Tokyo in spring.\" Then she smiled.",
     {u"\"", u"\""},
     {{u"love", u"愛する"}, {u"Tokyo", u"東京"}},
     {u"spring", u"smiled"}},
    {"Emoji",
     u"EnglishJapanese Standard",
     false,
     u"Good morning 😀! The weather is nice today 🌞.\r\n👍🏽 Thanks!",
     {u"😀", u"🌞", u"\r\n", u"👍🏽"},
     {{u"Good", u"良い"}, {u"morning", u"朝"}, {u"weather", u"天気"}, {u"today", u"今日"}},
     {u"nice"}},
    {"PageWithScriptStyleAndComments",
     u"EnglishJapanese Standard",
     true,
     u"<html><head><style>body { font: 12px \"Book Antiqua\"; } p > b { color: red; }</style>"
     u"<script>var s = \"<p>book</p>\"; if (a < b && c > d) { alert('The dog. A cat.'); }</script>"
     u"</head><body><p class=\"intro\" title=\"a > b. c\">The <b>dog</b> reads a book.</p>"
     u"<!-- a comment with > and the word book. -->"
     u"<p>Visit <a href=\"https://example.com/?q=a&amp;b\">our page</a> &copy; 2024.</p>"
     u"</body></html>",
     {u"<html><head><style>body { font: 12px \"Book Antiqua\"; } p > b { color: red; }</style>",
      u"<script>var s = \"<p>book</p>\"; if (a < b && c > d) { alert('The dog. A cat.'); }"
      u"</script></head><body><p class=\"intro\" title=\"a > b. c\">",
      u"<b>", u"</b>", u"</p><!-- a comment with > and the word book. --><p>",
      u"<a href=\"https://example.com/?q=a&amp;b\">", u"</a>", u"&copy;", u"2024",
      u"</p></body></html>"},
     {{u"dog", u"犬"}, {u"book", u"本"}, {u"page", u"ページ"}},
     {u"Visit"}},
    {"Paragraph",
     u"EnglishJapanese Standard",
     false,
     u"Quantum physics is fascinating. Researchers study the behavior of particles.\r\n"
     u"The results surprised everyone.",
     {u"\r\n"},
     {{u"study", u"勉強する"}},
     {u"Quantum", u"physics", u"fascinating", u"particles"}},
    {"JapaneseSentence",
     u"JapaneseEnglish Standard",
     false,
     u"私は毎朝コーヒーを飲みます。",
     {},
     {{u"私", u"I"}, {u"コーヒー", u"coffee"}},
     {u"毎朝", u"飲み"}},
    {"JapaneseIterationMark",
     u"JapaneseEnglish Standard",
     false,
     u"人々は図書館で本を読んでいます。",
     {},
     {{u"人々", u"people"}, {u"本", u"book"}},
     {u"図書館", u"読ん"}},
    {"JapaneseEmojiAndRareKanji",
     u"JapaneseEnglish Standard",
     false,
     u"今日は😀いい天気ですね🌸。𠮷野家で昼ご飯を食べた。",
     {u"😀", u"🌸", u"𠮷"},
     {{u"今日", u"today"}, {u"天気", u"weather"}},
     {}},
    {"JapaneseNumbersAndUrl",
     u"JapaneseEnglish Standard",
     false,
     u"価格は3,980円です。詳しくはhttps://example.jp/item?id=42をご覧ください。",
     {u"3,980", u"https://example.jp/item?id=42"},
     {{u"です", u"is"}},
     {u"価格"}},
    {"JapaneseMarkup",
     u"JapaneseEnglish Standard",
     true,
     u"<p>私は<b>日本語</b>の本を読む。</p><script>document.title = \"本。\";</script>",
     {u"<p>", u"<b>", u"</b>", u"</p><script>document.title = \"本。\";</script>"},
     {{u"日本語", u"Japanese"}, {u"本", u"book"}},
     {}},
    {"JapaneseQuotes",
     u"JapaneseEnglish Standard",
     false,
     u"彼は「明日、東京へ行く」と言った。",
     {u"「", u"」"},
     {{u"彼", u"he"}, {u"明日", u"tomorrow"}, {u"東京", u"Tokyo"}},
     {}},
};

// Punctuation the engine writes in the target language's form, and the
// blanks it may leave out between words of unspaced scripts.
bool mayChange(char16_t c) {
    // Used only for characters that no aligned word covers. Being listed here excuses a character
    // from the search in the target altogether, so a lost full stop is not noticed while a lost
    // quotation mark is.
    return ClassOf(c) == CharClass::Blank || ClassOf(c) == CharClass::LineEnd ||
           std::u16string_view(u".,?!:;()。、？！：；（），．").find(c) !=
               std::u16string_view::npos;
}

// The view points into the text, which must outlive it. A start beyond the end would throw, so
// ranges are checked with insideOnBoundaries before they are sliced in the loss test.
std::u16string_view slice(std::u16string_view text, const TokenRange& range) {
    return text.substr(range.start, range.length);
}

// The length test comes first, so the boundary checks see only positions within the text. A range
// may end exactly at the end of the text. Boundaries matter because a range that starts in the
// second half of a surrogate pair would cut a character in two.
bool insideOnBoundaries(std::u16string_view text, const TokenRange& range) {
    return size_t(range.start) + range.length <= text.size() &&
           IsCodePointBoundary(text, range.start) &&
           IsCodePointBoundary(text, range.start + range.length);
}

// A delivered sentence joined with the stretch of source it was made from. The source ranges of
// its words count from the beginning of that stretch, not of the whole text.
struct Translated {
    // Offset of the stretch in the row's full source, needed to check that the sentence break
    // itself does not split a character.
    size_t start;
    std::u16string source;
    RecordingCallbacks::Sentence sentence;
};

// The parameter is a row and whether the machine's own dictionaries take part. translate does the
// whole engine run, and the tests only examine what it returns.
class RealTexts : public testing::TestWithParam<std::tuple<RealText, bool>> {
protected:
    // Skipping here keeps the test body from running. The shipped setting never skips, so every
    // row is tested on a machine without MeCab or EDICT too.
    void SetUp() override {
        installed_ = std::get<1>(GetParam());
        if (installed_ && (!JapaneseMorphology::Installed() || !InstalledEdict()))
            GTEST_SKIP() << "MeCab or EDICT is not installed";
    }

    // The sentences as the engine delivers them, with the source each consumed.
    std::vector<Translated> translate(const RealText& row) {
        EngineInfoObject info(EngineVersions(row.engine).front());
        ComPtr<IDispatch> made;
        EXPECT_EQ(info.CreateEngine(made.put()), S_OK);
        auto engine = made.query<ITranslationEngine3>();
        ComPtr<IDispatch> optionsObject;
        // The options come from the engine and are set before StartTranslation, so that the run
        // starts with them in place.
        engine->GetPreferences(optionsObject.put());
        auto options = optionsObject.query<IEngineOptions>();
        auto set = [&](std::u16string_view name, std::u16string_view value) {
            EXPECT_EQ(options->SetOption(ComBstr(name).get(), ComBstr(value).get()), S_OK);
        };
        set(u"StandInInstalledDictionaries", installed_ ? u"1" : u"0");
        set(u"HTML", row.markup ? u"1" : u"0");
        // Hands the source out 23 UTF-16 units at a time, so the engine has to join pieces that
        // end anywhere. The Emoji row's first piece is "Good morning 😀! The we", which breaks off
        // inside "weather".
        auto callbacks = MakeComObject<RecordingCallbacks>(row.source, 23);
        // The cast names one interface to say which IDispatch base is meant. The same object then
        // fills all three callback places.
        IDispatch* self = static_cast<ITranslationSource*>(callbacks.get());
        ComPtr<IDispatch> job;
        EXPECT_EQ(engine->StartTranslation(self, self, self, nullptr, job.put()), S_OK);
        // The flag this waits on is stored with release order in Done and loaded with acquire
        // order, so what was recorded before Done can be read below without the lock.
        EXPECT_TRUE(callbacks->WaitForDone());
        EXPECT_EQ(callbacks->terminatedNormally, 1);
        EXPECT_TRUE(callbacks->errors.empty());
        std::vector<Translated> out;
        size_t consumed = 0;
        for (const auto& sentence : callbacks->sentences) {
            // The engine reports only how many units each sentence used up, so its place in the
            // source is the sum of the counts before it. Counts of 31 and 20 would put the third
            // sentence at 51.
            out.push_back(
                {consumed, row.source.substr(consumed, size_t(sentence.consumed)), sentence});
            consumed += size_t(sentence.consumed);
        }
        // A smaller sum means that a tail of the source was never delivered.
        EXPECT_EQ(consumed, row.source.size()) << "every character is consumed once";
        return out;
    }

    bool installed_ = false;
};

// Checks each sentence on its own first: valid text, ranges on character boundaries, and uncovered
// characters still present in order. Then it checks the joined output for the verbatim pieces.
TEST_P(RealTexts, TranslateWithoutLoss) {
    const RealText& row = std::get<0>(GetParam());
    std::vector<Translated> sentences = translate(row);
    std::u16string whole;
    for (const Translated& t : sentences) {
        const auto& target = t.sentence.text;
        SCOPED_TRACE(testing::Message() << "sentence " << whole.size());
        EXPECT_TRUE(IsValidUtf16(target));
        EXPECT_TRUE(IsCodePointBoundary(row.source, t.start) && IsValidUtf16(t.source))
            << "sentences do not split characters";
        // One flag for each UTF-16 unit of the source stretch, set where an aligned word accounts
        // for it.
        std::vector<bool> covered(t.source.size(), false);
        for (const AlignedWord& word : t.sentence.words) {
            // ASSERT leaves the test at once, which protects the indexing and slicing below from a
            // bad range.
            ASSERT_EQ(word.source.size(), 1u);
            ASSERT_TRUE(insideOnBoundaries(t.source, word.source[0]));
            for (const TokenRange& range : word.target)
                ASSERT_TRUE(insideOnBoundaries(target, range));
            for (size_t i = 0; i < word.source[0].length; ++i)
                covered[word.source[0].start + i] = true;
            // A word without a target is let through here, as there is nothing to compare.
            if (word.dictId == kNoDictionary && !word.target.empty()) {
                EXPECT_EQ(slice(target, word.target[0]), slice(t.source, word.source[0]))
                    << "a word no dictionary knows is copied whole";
            }
        }
        // What no word covers comes out in order, but for blanks and
        // punctuation in the target language's forms.
        size_t found = 0;
        // The search for each character resumes behind the last match, so order and repeats count:
        // the second of two uncovered quotation marks must be found after the first, and one mark
        // in the target cannot stand for both.
        for (size_t i = 0; i < t.source.size(); ++i) {
            if (covered[i] || mayChange(t.source[i]))
                continue;
            found = target.find(t.source[i], found);
            ASSERT_NE(found, std::u16string::npos)
                << "lost character " << int(t.source[i]) << " at " << i;
            ++found;
        }
        // Joined because a verbatim piece may run across a sentence break.
        whole += target;
    }
    size_t next = 0;
    for (const auto& piece : row.verbatim) {
        size_t at = whole.find(piece, next);
        ASSERT_NE(at, std::u16string::npos)
            << "not kept as it stands: " << testing::PrintToString(piece);
        // Continuing behind the piece just found enforces the listed order and makes a piece
        // listed twice, such as the quotation mark, occur twice.
        next = at + piece.size();
    }
}

TEST_P(RealTexts, TranslateKnownWords) {
    const RealText& row = std::get<0>(GetParam());
    std::vector<Translated> sentences = translate(row);
    // Finds the first aligned word whose source text is exactly the word asked for, case included.
    // The pointers lead into sentences, which must stay unchanged while they are used.
    auto recordFor =
        [&](std::u16string_view word) -> std::pair<const Translated*, const AlignedWord*> {
        for (const Translated& t : sentences)
            for (const AlignedWord& aligned : t.sentence.words)
                if (slice(t.source, aligned.source[0]) == word)
                    return {&t, &aligned};
        return {nullptr, nullptr};
    };
    for (const auto& [word, translation] : row.known) {
        auto [t, aligned] = recordFor(word);
        // Checked before anything is read through the pointers, since recordFor gives two nulls
        // for a word that was not aligned.
        ASSERT_TRUE(aligned) << testing::PrintToString(word);
        EXPECT_NE(aligned->dictId, kNoDictionary);
        ASSERT_EQ(aligned->target.size(), 1u);
        EXPECT_EQ(slice(t->sentence.text, aligned->target[0]), translation);
    }
    // These words are expected only when the installed dictionaries take part; in the other
    // setting they are passed over and the test still counts for the known words.
    for (const auto& word : row.installedOnly) {
        if (!installed_)
            continue;
        auto [t, aligned] = recordFor(word);
        ASSERT_TRUE(aligned) << testing::PrintToString(word);
        EXPECT_NE(aligned->dictId, kNoDictionary) << testing::PrintToString(word);
        ASSERT_EQ(aligned->target.size(), 1u);
        // The exact translation depends on the dictionary installed, so it is enough that the
        // output differs from the source word.
        EXPECT_NE(slice(t->sentence.text, aligned->target[0]), word);
    }
}

// Each of the 13 rows runs with both settings in both tests, 52 cases in all.
INSTANTIATE_TEST_SUITE_P(Texts, RealTexts,
                         testing::Combine(testing::ValuesIn(realTexts), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<RealText, bool>>& info) {
                             // Gives names such as "PlainSentenceWithShippedDictionaries", so a
                             // failure shows its row and setting.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "WithInstalledDictionaries"
                                                             : "WithShippedDictionaries");
                         });

} // namespace
