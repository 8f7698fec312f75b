// The scanner against a plain model of its rules: every candidate of every
// rule is listed, longest first and then by rule, and the actions run in
// that order until one does not reject. The model knows nothing of the
// scanner's state machine or of what long scans remember.

#include "webproxy/markup/sgmlflexlexer.h"

#include "webproxy/markup/schemetesting.h"
#include "webproxy/markup/token.h"
#include "webproxy/markup/tokentextstore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace {

// Each text goes through two independent readings that must give the same list of Items: TextLexer
// drives the real scanner, and RulesModel works the same text out from the rules alone. The check
// method builds the model's list first, then runs the scanner twice, once item by item and once
// taking plain text in runs. The tests differ in the texts they make: short mixtures, long
// stretches between open tags, and long stretches inside an atomic element. The random generators
// have fixed seeds, so a failure comes back when the same build is run again.
struct Item {
    int kind;
    std::u16string text;
    bool operator==(const Item&) const = default;
};

// gtest prints mismatching items through this. Each UTF-16 unit is narrowed to one char, so a
// non-ASCII character shows as a single byte, not as UTF-8.
std::ostream& operator<<(std::ostream& out, const Item& item) {
    return out << item.kind << ":\"" << std::string(item.text.begin(), item.text.end()) << "\"";
}

// The scanner reading a text in pieces of random sizes.
class TextLexer : public SGMLFlexLexer {
public:
    // The seed drives both the sizes of the input pieces and the limits of the runs, so a pass
    // with runs cuts the same text in other places than a pass without.
    TextLexer(const MarkupTags* scheme, std::u16string text, unsigned seed)
        : SGMLFlexLexer(scheme), text_(std::move(text)), random_(seed) {}

    // With `runs`, text is taken in runs where it can be, each character of
    // a run as a Word item.
    std::vector<Item> All(bool runs = false) {
        std::vector<Item> items;
        std::u16string_view text;
        while (true) {
            // HasInput must come first, because ScanTextRun looks no further than the input
            // already read.
            if (runs && HasInput()) {
                const std::u16string_view run = ScanTextRun(1 + random_() % 50);
                for (char16_t c : run)
                    items.push_back({Kind::Word, std::u16string(1, c)});
                // An empty run consumed nothing, so looping again without a Scan could go on
                // forever; Scan takes the item or reports the end.
                if (!run.empty())
                    continue;
            }
            const int kind = Scan(text);
            if (kind == 0)
                return items;
            // The text is copied because the view is valid only until the next call.
            items.push_back({kind, std::u16string(text)});
        }
    }

private:
    size_t ReadInput(char16_t* buffer, size_t maximum) override {
        // The random part is at least 1, since a count of 0 tells the scanner that the input has
        // ended.
        const size_t count = std::min({maximum, text_.size() - at_, size_t(1 + random_() % 40)});
        std::copy_n(text_.data() + at_, count, buffer);
        at_ += count;
        return count;
    }

    std::u16string text_;
    size_t at_ = 0;
    std::mt19937 random_;
};

// Holds the whole text and favours plainness over speed. The state, the tracked tag and the depth
// carry over from one item to the next, so an object serves for a single pass over its text.
class RulesModel {
public:
    RulesModel(const MarkupTags& scheme, std::u16string text)
        : scheme_(scheme), t_(std::move(text)), n_(t_.size()) {}

    std::vector<Item> All() {
        std::vector<Item> items;
        size_t p = 0;
        while (p < n_) {
            auto [kind, length, consumed] = next(p);
            items.push_back({kind, t_.substr(p, length)});
            // The amount consumed is at least 1 for every rule, which is what ends this loop.
            p += consumed;
        }
        return items;
    }

private:
    enum State { Initial, Comment, Atomic };

    bool is(size_t i, char16_t c) const { return i < n_ && t_[i] == c; }
    // "<", "/" and line feeds count as plain, so a tag body can run over several lines and across
    // the start of another tag.
    static bool plain(char16_t c) {
        return c != u'"' && c != u'\'' && c != u'-' && c != u'>' && c != u'[' && c != u']';
    }
    // The test against 128 comes first because isalnum is defined only for unsigned char values
    // and EOF.
    static bool nameCharacter(char16_t c) {
        return (c < 128 && std::isalnum(int(c))) || c == u'-' || c == u'.';
    }

    // Where a quoted string that opens at k ends (after its quote); 0 when it does not.
    size_t quoted(size_t k) const {
        // An end is at least k + 2, as for the empty string "", so 0 is free to mean that there is
        // none.
        for (size_t m = k + 1; m < n_; ++m) {
            if (t_[m] == t_[k])
                return m + 1;
            if (t_[m] == u'\n')
                return 0;
        }
        return 0;
    }

    // Every end of a bracket group that opens at k.
    std::set<size_t> brackets(size_t k) const {
        // reach[j] says that the group's content can stop just before j. Every step leads to a
        // higher index, so one pass forward finds all the ways. In "['a]b']" the apostrophe at 1
        // may be a lone one, giving the end 4, or open a string, giving the end 7.
        std::vector<bool> reach(n_ + 1, false);
        std::set<size_t> ends;
        reach[k + 1] = true;
        for (size_t j = k + 1; j < n_; ++j) {
            if (!reach[j])
                continue;
            const char16_t c = t_[j];
            if (c == u']')
                ends.insert(j + 1);
            else if (c != u'"' && c != u'\'' && c != u'[')
                reach[j + 1] = true;
            if (c == u'"' || c == u'\'')
                if (size_t e = quoted(j))
                    reach[e] = true;
            // An apostrophe may also stand alone; a double quote may not, so one that is not
            // closed on its line ends this path.
            if (c == u'\'')
                reach[j + 1] = true;
        }
        return ends;
    }

    // Every end of B* ">" from q (after the ">").
    std::vector<size_t> bodyEnds(size_t q) const {
        // Works like brackets, for a whole body. A ">" that is reached ends the body and is not
        // passed, so several ends come from different readings of the quotes. In "<a '>'>" the
        // body starts at 2: the lone apostrophe leads to the ">" at 4 and the end 5, the quoted
        // string to the ">" at 6 and the end 7.
        std::vector<bool> reach(n_ + 1, false);
        std::vector<size_t> ends;
        if (q > n_)
            return ends;
        reach[q] = true;
        for (size_t k = q; k < n_; ++k) {
            if (!reach[k])
                continue;
            const char16_t c = t_[k];
            if (c == u'>')
                ends.push_back(k + 1);
            if (plain(c) || c == u'\'')
                reach[k + 1] = true;
            if (c == u'"' || c == u'\'')
                if (size_t e = quoted(k))
                    reach[e] = true;
            // A dash takes the next character with it. So "--" and "->" stop a body, and in "-'"
            // the apostrophe is used up and cannot open a string.
            if (c == u'-' && k + 1 < n_ && t_[k + 1] != u'"' && t_[k + 1] != u'-' &&
                t_[k + 1] != u'>' && t_[k + 1] != u'[' && t_[k + 1] != u']')
                reach[k + 2] = true;
            if (c == u'[')
                for (size_t e : brackets(k))
                    reach[e] = true;
        }
        return ends;
    }

    // The rule numbers are those of the list in the scanner's header; the switch in next depends
    // on them.
    struct Candidate {
        int rule;
        size_t length;
    };

    void tagCandidates(size_t p, int rule, std::vector<Candidate>& out) const {
        if (!(is(p, u'<') && p + 1 < n_ && t_[p + 1] != u'"' && t_[p + 1] != u'-' &&
              t_[p + 1] != u'/' && t_[p + 1] != u'>' && t_[p + 1] != u'[' && t_[p + 1] != u']'))
            return;
        // The body starts after the first name character, so an apostrophe right after "<" does
        // not open a string.
        for (size_t e : bodyEnds(p + 2)) {
            out.push_back({rule, e - p});
            // Both lengths are listed because rule 2 rejects: within an atomic element, a start
            // tag with a line feed after it runs the nesting action twice.
            if (is(e, u'\n'))
                out.push_back({rule, e + 1 - p});
        }
    }

    void endTagCandidates(size_t p, int rule, std::vector<Candidate>& out) const {
        size_t q = p;
        if (is(q, u'\n'))
            ++q;
        if (!(is(q, u'<') && is(q + 1, u'/')))
            return;
        // The length counts from p, so a leading line feed belongs to the end tag.
        for (size_t e : bodyEnds(q + 2))
            out.push_back({rule, e - p});
    }

    std::tuple<int, size_t, size_t> next(size_t p) {
        std::vector<Candidate> candidates;
        if (state_ == Atomic) {
            tagCandidates(p, 2, candidates);
            endTagCandidates(p, 3, candidates);
            // One character long and not rejecting, this ends the walk when all the tag candidates
            // have rejected.
            candidates.push_back({4, 1});
        } else {
            tagCandidates(p, 1, candidates);
            if (is(p, u'<') && is(p + 1, u'>'))
                candidates.push_back({5, is(p + 2, u'\n') ? size_t(3) : size_t(2)});
            // For "<>" above, the longer form alone is enough, as its action does not reject.
            endTagCandidates(p, 6, candidates);
            if (t_.compare(p, 4, u"<!--") == 0) {
                candidates.push_back({7, 4});
                size_t i = p + 4;
                while (is(i, u'-'))
                    ++i;
                // For "<!-->" this gives 5 characters against the 4 of rule 7, so it is a complete
                // tag and opens no comment.
                if (is(i, u'>'))
                    candidates.push_back({9, i + 1 - p});
            }
            // The tag rules work in a comment too, so a tag such as "<a '-->'>" takes the "-->" in
            // its quotes and the comment stays open.
            if (state_ == Comment && t_.compare(p, 3, u"-->") == 0)
                candidates.push_back({8, 3});
            if (is(p, u'&')) {
                size_t i = p + 1;
                if (is(i, u'#'))
                    ++i;
                size_t e = i;
                while (e < n_ && nameCharacter(t_[e]))
                    ++e;
                if (e > i && (is(e, u';') || is(e, u'\n')))
                    candidates.push_back({10, e + 1 - p});
                // The blank counts when lengths are compared and is then given back: "&amp "
                // competes with 5 characters and yields 4.
                if (e > i && is(e, u' '))
                    candidates.push_back({11, e + 1 - p});
            }
            candidates.push_back({12, 1});
        }
        std::stable_sort(candidates.begin(), candidates.end(), [](auto& a, auto& b) {
            return a.length != b.length ? a.length > b.length : a.rule < b.rule;
        });
        for (const Candidate& c : candidates) {
            const std::u16string text = t_.substr(p, c.length);
            switch (c.rule) {
            case 1:
                return {startTag(text), c.length, c.length};
            case 2:
                // The depth and the tracked tag keep their new values although the match is
                // rejected. Another atomic start tag replaces the tracked one at depth 1, so from
                // there on its own end tag is awaited.
                if (depth_ > 0 && scheme_.SameTag(text, tracked_))
                    ++depth_;
                else if (!scheme_.IsEmpty(text) && atomic(text))
                    tracked_ = text, depth_ = 1;
                continue; // reject
            case 3:
                // The depth is at least 1 here, as reaching 0 leaves the atomic state at once. A
                // rejected match still lowers it: at depth 2, a matching "\n</script>" brings it
                // to 1 at the line feed and, matched again from the "<", to 0.
                if (scheme_.MatchesEndTag(tracked_, text))
                    --depth_;
                if (depth_ > 0)
                    continue; // reject
                tracked_.clear();
                state_ = Initial;
                return {Kind::MarkupEndTag, c.length, c.length};
            case 5:
            case 9:
                return {Kind::MarkupTag, c.length, c.length};
            case 6:
                return {Kind::MarkupEndTag, c.length, c.length};
            case 7:
                state_ = Comment;
                return {Kind::CommentStart, c.length, c.length};
            case 8:
                state_ = Initial;
                return {Kind::CommentEnd, c.length, c.length};
            case 10:
                return {Kind::MarkupCharRef, c.length, c.length};
            case 11:
                return {Kind::MarkupCharRef, c.length - 1, c.length - 1};
            default:
                return {Kind::Word, 1, 1};
            }
        }
        return {Kind::Word, 1, 1};
    }

    bool atomic(const std::u16string& text) const {
        const TagProperties* properties = scheme_.FindTagProperties(text);
        return properties && properties->treatAsEmpty;
    }

    int startTag(const std::u16string& text) {
        // In a comment a start tag changes no state, so a "<script>" there does not begin atomic
        // content.
        if (state_ == Comment)
            return Kind::MarkupTag;
        if (!scheme_.IsEmpty(text) && atomic(text)) {
            tracked_ = text;
            depth_ = 1;
            state_ = Atomic;
        }
        return Kind::MarkupTag;
    }

    const MarkupTags& scheme_;
    std::u16string t_;
    size_t n_;
    State state_ = Initial;
    std::u16string tracked_;
    uint64_t depth_ = 0;
};

// Random texts that are mostly the characters the rules turn on.
std::u16string randomText(std::mt19937& random, size_t length) {
    // Whole tags and comment marks stand beside the single characters because chance would seldom
    // spell them out. The last piece may carry the text past the length asked for.
    static const std::u16string pieces[] = {
        u"<",   u">",          u"/",          u"!",        u"-",         u"\"",   u"'",
        u"[",   u"]",          u"\n",         u" ",        u"a",         u"p",    u"&",
        u"#",   u";",          u"x",          u"<script>", u"</script>", u"<!--", u"-->",
        u"<p>", u"&amp;",      u"<style>",    u"</style>", u"<![CDATA[", u"]]>",  u"<br>",
        u"é",   u"<script>\n", u"\n</script>"};
    std::u16string text;
    while (text.size() < length)
        text += pieces[random() % std::size(pieces)];
    return text;
}

class ScannerModel : public testing::Test {
protected:
    void SetUp() override { LoadBuiltinScheme(scheme, &store); }

    // A failed ASSERT returns from this helper only, so the calling test goes on with its next
    // round.
    void check(const std::u16string& text, unsigned seed) {
        const std::vector<Item> expected = RulesModel(scheme, text).All();
        ASSERT_EQ(TextLexer(&scheme, text, seed).All(), expected)
            << std::string(text.begin(), text.end());
        ASSERT_EQ(TextLexer(&scheme, text, seed).All(true), expected)
            << "in runs: " << std::string(text.begin(), text.end());
    }

    // Declared before the scheme, which is loaded with its address, so that it is destroyed after
    // it.
    TokenTextStore store;
    SGMLMarkupTags scheme;
};

TEST_F(ScannerModel, ShortRandomTextsScanAsTheRulesSay) {
    std::mt19937 random(11);
    for (unsigned round = 0; round < 6000; ++round)
        check(randomText(random, 1 + random() % 60), round);
}

TEST_F(ScannerModel, LongTagsAndLongOpenStretchesScanAsTheRulesSay) {
    std::mt19937 random(12);
    for (unsigned round = 0; round < 150; ++round) {
        // Several tags open before long stretches, so that later scans meet
        // what earlier ones remembered.
        std::u16string text;
        for (int part = 0; part < 8; ++part) {
            text += randomText(random, 5 + random() % 30);
            // One filler serves a whole stretch of 60 to 209 characters; about one in eight is
            // replaced by a character that can open or close something.
            const char16_t filler = u"ab '\"-[]\n"[random() % 9];
            for (size_t i = 60 + random() % 150; i > 0; --i)
                text += random() % 8 ? filler : u"<>'\"[]"[random() % 6];
        }
        check(text, round);
    }
}

TEST_F(ScannerModel, LongStretchesInsideAtomicElementsScanAsTheRulesSay) {
    // Tags opened inside a script are scanned for every candidate end and
    // never taken, so each later one meets what the earlier ones remembered.
    static const std::u16string pieces[] = {
        u"<script", u"<script>", u"<script>\n", u"</script>",  u"\n</script>", u"<a",
        u"'",       u"\"",       u" ",          u">",          u"[",           u"]",
        u"\n",      u"-",        u"</script",   u"</script '", u"'>"};
    std::mt19937 random(13);
    for (unsigned round = 0; round < 150; ++round) {
        // No quote or bracket precedes its ">", so this tag has one possible end and the pieces
        // after it start out as atomic content.
        std::u16string text = u"<script>";
        for (int part = 0; part < 40; ++part) {
            if (random() % 5 == 0)
                text += std::u16string(60 + random() % 150, u"ab '"[random() % 4]);
            else
                text += pieces[random() % std::size(pieces)];
        }
        check(text, round);
    }
}

} // namespace
