/*
 * Runs page text through an SGMLTokenizer and checks the whole stream it produces, kind and text,
 * against a written-out list. The fixture holds the id source, text store and scheme, and its
 * helper builds a new source and tokenizer for each input, drains them and returns plain values to
 * compare. Expected streams are chained together from single tokens and one-character words. The
 * main table is run over several ways of cutting the input and with text handed out singly and in
 * runs, since neither may change the markup found. Smaller tests cover the state after the end,
 * the place of control tokens, run borders and the scheme's text store.
 */
#include "webproxy/markup/sgmltokenizer.h"

#include "webproxy/markup/schemetesting.h"
#include "webproxy/markup/tokenstreamtesting.h"

#include <gtest/gtest.h>

#include <ostream>

// Lets gtest print a token when a comparison fails. It stands outside the unnamed namespace below,
// where argument-dependent lookup from inside gtest would not find it. The text is narrowed unit
// by unit to char, so only ASCII reads properly in a failure message.
std::ostream& operator<<(std::ostream& out, const ProducedToken& token) {
    return out << int(token.kind) << ":\"" << std::string(token.text.begin(), token.text.end())
               << "\"";
}

namespace {

constexpr uint32_t kTag = Kind::MarkupTag;
constexpr uint32_t kEnd = Kind::MarkupEndTag;
constexpr uint32_t kRef = Kind::MarkupCharRef;
constexpr uint32_t kWord = Kind::Word;
// A break is compared with empty text: it marks a place and stands for no characters of the page.
const ProducedToken kBreak{Kind::TokenBreak, u""};

// One Word token per character of the text.
std::vector<ProducedToken> words(std::u16string_view text) {
    std::vector<ProducedToken> tokens;
    // Goes by UTF-16 units, so a surrogate pair would give two tokens; the inputs here are ASCII,
    // where a unit is a character.
    for (char16_t c : text)
        tokens.push_back({kWord, std::u16string(1, c)});
    return tokens;
}

// Builds an expected stream in one expression. Each then() appends and returns the same object,
// and the chain ends in .tokens. The chain hangs on the temporary from start(), so .tokens must be
// copied or used within the same full expression; a reference kept to it would dangle.
struct Expected {
    std::vector<ProducedToken> tokens;
    Expected(std::initializer_list<ProducedToken> list) : tokens(list) {}
    Expected& then(const std::vector<ProducedToken>& more) {
        tokens.insert(tokens.end(), more.begin(), more.end());
        return *this;
    }
    // Takes a braced token such as {kTag, u"<b>"}, while the overload above takes the list that
    // words() returns, so both can stand in one chain.
    Expected& then(ProducedToken token) {
        tokens.push_back(std::move(token));
        return *this;
    }
};

// There is no default constructor, so the empty braces call the initializer-list one with an empty
// list.
Expected start() {
    return Expected{};
}

// Gtest makes a new fixture for each test, but within a test the calls of tokenize share these
// members, so ids and stored texts go on from one input to the next.
class Tokenizing : public testing::Test {
protected:
    void SetUp() override { LoadBuiltinScheme(scheme, &store); }

    // Cuts `text` into pieces by `sizes`: {4} turns "abcdef" into "abcd" and "ef". `controls` maps
    // an offset in the text to the kind of token put there, so one offset can hold one control.
    // `runs` asks for stretches of text as single Word tokens.
    std::vector<ProducedToken> tokenize(const std::u16string& text, std::vector<size_t> sizes = {},
                                        std::map<size_t, uint32_t> controls = {},
                                        bool runs = false) {
        TextPiecesProducer source(&ids, &store, text, std::move(sizes));
        for (auto [position, kind] : controls)
            source.InsertControl(position, kind);
        SGMLTokenizer tokenizer(&source, &scheme, &ids, &store);
        // Set before the first token is pulled, so that the whole stream comes out in one mode.
        tokenizer.HandOutTextRuns(runs);
        return DrainTokens(tokenizer, store);
    }

    TokenIdSource ids;
    TokenTextStore store;
    // Declared after the store and so destroyed before it, since the scheme keeps a pointer to its
    // text store.
    SGMLMarkupTags scheme;
};

struct RuleCase {
    const char* name;
    std::u16string input;
    std::vector<ProducedToken> tokens;
};

TEST_F(Tokenizing, TheScannerRules) {
    // With the 9 units before it and the 2 after it, this value makes a tag of 70011 units, which
    // must still come out as one token.
    const std::u16string longValue(70000, u'v');
    // In each case the expected texts, joined, give the input back, so a lost or doubled character
    // shows. In "a<-x>b" the "<" becomes a tag once the ">" arrives; in "a<-x<b>" another tag
    // comes first and "<-x" stays text. Markup left open swallows the rest as one tag: in "a<p
    // title="x>b</p>c" the quote stays open, so the ">" ends nothing, and no break follows
    // although P is a breaking element. A SCRIPT or PLAINTEXT left open does get its break, as its
    // start tag was complete.
    const RuleCase cases[] = {
        {"a breaking start tag", u"<P>x",
         start().then({kTag, u"<P>"}).then(kBreak).then(words(u"x")).tokens},
        {"an inline start tag", u"<B>x</B>",
         start().then({kTag, u"<B>"}).then(words(u"x")).then({kEnd, u"</B>"}).tokens},
        {"a quoted '>' stays in the tag", u"<a title=\"a>b\">", {{kTag, u"<a title=\"a>b\">"}}},
        {"a single-quoted '>'", u"<p x='a>b'>", {{kTag, u"<p x='a>b'>"}, kBreak}},
        {"lone apostrophes across a line feed", u"<b x='a\nb'>", {{kTag, u"<b x='a\nb'>"}}},
        {"a start tag takes its line feed", u"<b>\nx",
         start().then({kTag, u"<b>\n"}).then(words(u"x")).tokens},
        {"an end tag takes the line feed before it", u"x\n</b>",
         start().then(words(u"x")).then({kEnd, u"\n</b>"}).tokens},
        {"an empty end tag", u"</>", {{kEnd, u"</>"}}},
        {"empty angle brackets", u"<>\nx", start().then({kTag, u"<>\n"}).then(words(u"x")).tokens},
        {"an empty comment", u"<!-->x", start().then({kTag, u"<!-->"}).then(words(u"x")).tokens},
        {"a comment of dashes", u"<!------>", {{kTag, u"<!------>"}}},
        {"a comment with tags", u"<!-- <b>x</b> --> y",
         start().then({kTag, u"<!-- <b>x</b> -->"}).then(words(u" y")).tokens},
        {"a comment left open", u"a<!-- b <p> c",
         start().then(words(u"a")).then({kTag, u"<!-- b <p> c"}).tokens},
        {"a declaration",
         u"<!DOCTYPE html>\n<html>",
         {{kTag, u"<!DOCTYPE html>\n"}, {kTag, u"<html>"}, kBreak}},
        {"a reference ended by ';'", u"&amp;x",
         start().then({kRef, u"&amp;"}).then(words(u"x")).tokens},
        {"a reference ended by a line feed", u"&amp\nx",
         start().then({kRef, u"&amp\n"}).then(words(u"x")).tokens},
        {"a reference ended by a blank", u"&amp x",
         start().then({kRef, u"&amp"}).then(words(u" x")).tokens},
        {"a numeric reference", u"&#x41;&#65;", {{kRef, u"&#x41;"}, {kRef, u"&#65;"}}},
        {"'&' and a blank", u"& x", words(u"& x")},
        {"a reference without its end", u"a &amp", words(u"a &amp")},
        {"a script holding tags", u"<SCRIPT>if (a</p><b>) x;</SCRIPT>y",
         start()
             .then({kTag, u"<SCRIPT>if (a</p><b>) x;"})
             .then(kBreak)
             .then({kEnd, u"</SCRIPT>"})
             .then(kBreak)
             .then(words(u"y"))
             .tokens},
        {"a script holding a rejected end tag after a line feed",
         u"<script>a\n</p>b</script>",
         {{kTag, u"<script>a\n</p>b"}, kBreak, {kEnd, u"</script>"}, kBreak}},
        {"a script that opens another with a line feed counts it twice",
         u"<script><script>\n</script></script>x",
         start()
             .then({kTag, u"<script><script>\n</script>"})
             .then(kBreak)
             .then({kEnd, u"</script>"})
             .then(kBreak)
             .then(words(u"x"))
             .tokens},
        {"a script end tag on its own line",
         u"<script>\n</script>",
         {{kTag, u"<script>\n"}, kBreak, {kEnd, u"</script>"}, kBreak}},
        {"a style element",
         u"<style>p>b{}</style>",
         {{kTag, u"<style>p>b{}"}, kBreak, {kEnd, u"</style>"}, kBreak}},
        {"a script left open", u"<script>a<b>c", {{kTag, u"<script>a<b>c"}, kBreak}},
        {"a script in a comment opens nothing", u"<!-- <script> -->x",
         start().then({kTag, u"<!-- <script> -->"}).then(words(u"x")).tokens},
        {"'<-' rebuilt as a tag", u"a<-x>b",
         start().then(words(u"a")).then({kTag, u"<-x>"}).then(words(u"b")).tokens},
        {"'</' and '-' rebuilt as an end tag", u"</ ]x>", {{kEnd, u"</ ]x>"}}},
        {"a broken double-quoted value rebuilt", u"<b x=\"a\nb\">", {{kTag, u"<b x=\"a\nb\">"}}},
        {"a stray ']' rebuilt", u"<b ]>", {{kTag, u"<b ]>"}}},
        {"'<' before a tag stays text", u"a<-x<b>",
         start().then(words(u"a<-x")).then({kTag, u"<b>"}).tokens},
        {"'<' at the end stays text", u"a <", words(u"a <")},
        {"'</' at the end stays text", u"a </", words(u"a </")},
        {"'<' and a blank left open stay text", u"a < b", words(u"a < b")},
        {"a value left open reads past '>' to the end", u"a<p title=\"x>b</p>c",
         start().then(words(u"a")).then({kTag, u"<p title=\"x>b</p>c"}).tokens},
        {"a value after blanks left open", u"<b x = 'a>b", {{kTag, u"<b x = 'a>b"}}},
        {"a value closed after a line feed and '>'", u"<b x=\"a>\nb\">c",
         start().then({kTag, u"<b x=\"a>\nb\">"}).then(words(u"c")).tokens},
        {"a value closed in a later tag", u"<b x=\"a\n<i class=\"y\">z",
         start().then({kTag, u"<b x=\"a\n<i class=\"y\">"}).then(words(u"z")).tokens},
        {"plaintext to the end, its own end tag included",
         u"<plaintext>a</plaintext><b>c",
         {{kTag, u"<plaintext>a</plaintext><b>c"}, kBreak}},
        {"a tag left open is markup to the end", u"a<div class=\"b",
         start().then(words(u"a")).then({kTag, u"<div class=\"b"}).tokens},
        {"an end tag left open", u"a</p", start().then(words(u"a")).then({kTag, u"</p"}).tokens},
        {"a processing instruction left open", u"<?xml version", {{kTag, u"<?xml version"}}},
        {"a declaration left open", u"<!DOCTYPE html", {{kTag, u"<!DOCTYPE html"}}},
        {"a bogus comment left open after a reference", u"<?a&amp;b", {{kTag, u"<?a&amp;b"}}},
        {"CDATA", u"<![CDATA[ x < y ]]>z",
         start().then({kTag, u"<![CDATA[ x < y ]]>"}).then(words(u"z")).tokens},
        {"a bracket group", u"<!x [a>b] >", {{kTag, u"<!x [a>b] >"}}},
        {"'<' and a blank open a tag", u"1 < 2 and 3 > 2",
         start().then(words(u"1 ")).then({kTag, u"< 2 and 3 >"}).then(words(u" 2")).tokens},
        {"a tag longer than the scanner's old buffer", u"<a href=\"" + longValue + u"\">tail",
         start().then({kTag, u"<a href=\"" + longValue + u"\">"}).then(words(u"tail")).tokens},
        {"a reference never breaks", u"<br>&nbsp;", {{kTag, u"<br>"}, kBreak, {kRef, u"&nbsp;"}}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Where the input is cut must not show in the result, so each split is held to the same
        // list. ASSERT ends the test at the first mismatch, which keeps one fault from being
        // reported again for the other splits.
        for (const auto& sizes : TypicalSplits()) {
            ASSERT_EQ(tokenize(c.input, sizes), c.tokens) << "pieces: " << sizes.size();
            // Text in runs: the same stream, no run reaching past a tag.
            ASSERT_EQ(JoinWords(tokenize(c.input, sizes, {}, true)), JoinWords(c.tokens))
                << "runs, pieces: " << sizes.size();
        }
    }
}

TEST_F(Tokenizing, TellsWhetherThePageEndedInsideMarkup) {
    // "a </" is not open, because those characters come out as text. "<p title='a>b" is open
    // despite its ">", which lies inside the quoted value.
    const std::pair<std::u16string, bool> cases[] = {
        {u"<p>a</p>", false},       {u"a </", false},
        {u"a<!-- b", true},         {u"a<b", true},
        {u"<p title='a>b", true},   {u"<script>a", true},
        {u"<plaintext><p>a", true}, {u"<script>a</script>", false},
    };
    for (const auto& [page, open] : cases) {
        TextPiecesProducer source(&ids, &store, page, {});
        SGMLTokenizer tokenizer(&source, &scheme, &ids, &store);
        // The answer concerns the page's end and is false until then, so the stream is drained
        // first; the tokens themselves don't matter here.
        DrainTokens(tokenizer, store);
        EXPECT_EQ(tokenizer.EndedInOpenMarkup(), open) << std::string(page.begin(), page.end());
    }
}

// Offsets count the units before the control. In "<b>x" offset 2 falls before the ">", and in
// "<script>ab" offset 9 falls between "a" and "b"; each lies inside a single markup token, which
// cannot be parted, so the control waits until after it.
TEST_F(Tokenizing, ControlTokensComeOutWhereTheyWere) {
    EXPECT_EQ(
        tokenize(u"ab", {}, {{1, Kind::StopTranslating}}),
        start().then(words(u"a")).then({Kind::StopTranslating, u""}).then(words(u"b")).tokens);
    // Inside a tag: after the tag.
    EXPECT_EQ(
        tokenize(u"<b>x", {1}, {{2, Kind::StartTranslating}}),
        start().then({kTag, u"<b>"}).then({Kind::StartTranslating, u""}).then(words(u"x")).tokens);
    // Inside an atomic element left open: after it, before the end.
    EXPECT_EQ(
        tokenize(u"<script>ab", {1}, {{9, Kind::StopTranslating}}),
        (std::vector<ProducedToken>{{kTag, u"<script>ab"}, kBreak, {Kind::StopTranslating, u""}}));
    // The two ends of the text: offset 0 comes out before the first character, and offset 1, the
    // text's length, after the last one but still before the end of the stream.
    EXPECT_EQ(tokenize(u"x", {}, {{0, Kind::NoTranslate}, {1, Kind::StopTranslating}}),
              start()
                  .then({Kind::NoTranslate, u""})
                  .then(words(u"x"))
                  .then({Kind::StopTranslating, u""})
                  .tokens);
}

TEST_F(Tokenizing, TextRunsEndWhereTheTextOrTheInputReadSoFarDoes) {
    // Carries its own sizes and controls because both decide where a run ends.
    struct RunCase {
        const char* name;
        std::u16string input;
        std::vector<size_t> sizes;
        std::map<size_t, uint32_t> controls;
        std::vector<ProducedToken> tokens;
    };
    // An "&" that opens no reference is a token by itself, so "b & c" gives "b ", "&" and " c".
    // The line feed before an end tag belongs to that tag, so the run "ab" stops short of it.
    const RunCase cases[] = {
        {"text between tags",
         u"<b>one two</b>\nthree",
         {},
         {},
         {{kTag, u"<b>"}, {kWord, u"one two"}, {kEnd, u"</b>"}, {kWord, u"\nthree"}}},
        {"a piece read is a run", u"abcdef", {4}, {}, {{kWord, u"abcd"}, {kWord, u"ef"}}},
        {"a reference ends a run",
         u"a&amp;b & c",
         {},
         {},
         {{kWord, u"a"}, {kRef, u"&amp;"}, {kWord, u"b "}, {kWord, u"&"}, {kWord, u" c"}}},
        {"a line feed before an end tag",
         u"ab\n</p>c",
         {},
         {},
         {{kWord, u"ab"}, {kEnd, u"\n</p>"}, kBreak, {kWord, u"c"}}},
        {"a control token parts a run",
         u"abcd",
         {},
         {{2, Kind::StopTranslating}},
         {{kWord, u"ab"}, {Kind::StopTranslating, u""}, {kWord, u"cd"}}},
        {"a lone '<' is no run",
         u"a<-x>b",
         {},
         {},
         {{kWord, u"a"}, {kTag, u"<-x>"}, {kWord, u"b"}}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared without JoinWords, since the borders between runs are what is tested.
        EXPECT_EQ(tokenize(c.input, c.sizes, c.controls, true), c.tokens);
    }
}

TEST_F(Tokenizing, AfterTheEndEveryCallIsANewEof) {
    TextPiecesProducer source(&ids, &store, u"<p>x");
    SGMLTokenizer tokenizer(&source, &scheme, &ids, &store);
    DrainTokens(tokenizer, store);
    // Draining has already reached the end, so both calls ask an exhausted tokenizer.
    const Token first = tokenizer.Produce();
    const Token second = tokenizer.Produce();
    EXPECT_EQ(KindOf(first), Kind::Eof);
    EXPECT_EQ(KindOf(second), Kind::Eof);
    // The kinds are equal, so the tokens can differ only in the rest of their value: each Eof is a
    // token of its own.
    EXPECT_NE(first, second);
}

TEST_F(Tokenizing, TheTokenizerLendsTheSchemeItsTextStore) {
    // A second store, distinct from the one SetUp gave the scheme, so that the check can tell
    // whether the constructor replaced it.
    TokenTextStore other;
    TextPiecesProducer source(&ids, &store, u"x");
    SGMLTokenizer tokenizer(&source, &scheme, &ids, &other);
    EXPECT_EQ(scheme.TextStore(), &other);
    // Besides testing the setter, this leaves the scheme pointing at the fixture's store and not
    // at `other`, which is gone when the test returns.
    tokenizer.SetTextStore(&store);
    EXPECT_EQ(scheme.TextStore(), &store);
}

} // namespace
