#pragma once
// The HTML scanner: cuts UTF-16 page text into tags, end tags, comment
// starts and ends, character references and single characters, by these
// rules in priority order (the longest match wins, then the earlier rule;
// a rejecting action passes on to the next candidate):
//
//   1  INITIAL COMMENT  "<" F B* ">" "\n"?      start-tag action
//   2  ATOMIC           as rule 1               nesting action, then reject
//   3  ATOMIC           "\n"? "</" B* ">"       closing action
//   4  ATOMIC           any character           Word
//   5  INITIAL COMMENT  "<>" "\n"?              MarkupTag
//   6  INITIAL COMMENT  "\n"? "</" B* ">"       MarkupEndTag
//   7  INITIAL COMMENT  "<!--"                  enter COMMENT; CommentStart
//   8  COMMENT          "-->"                   enter INITIAL; CommentEnd
//   9  INITIAL COMMENT  "<!--" "-"* ">"         MarkupTag
//  10  INITIAL COMMENT  "&" "#"? N+ (";"|"\n")  MarkupCharRef
//  11  INITIAL COMMENT  "&" "#"? N+ " "         MarkupCharRef, the blank given back
//  12  INITIAL COMMENT  any character           Word
//
// B, a body item, is a plain character (not " ' - > [ ]), a double- or
// single-quoted string without line feeds, a lone apostrophe, "-" and a
// character that is not " - > [ ], or a bracket group "[...]" of plain
// characters, quoted strings and lone apostrophes; F is any character but
// " - / > [ ]; N is "-", "." or an ASCII letter or digit.
//
// The content of an atomic element (TREATASEMPTY in the scheme: SCRIPT,
// STYLE) is scanned in ATOMIC, where only the end tag that closes it counts.
// Matches may be as long as the page: the input is held from the start of
// the current match, and what a long scan learnt is kept so that no stretch
// of the page is scanned over and over.

#include "webproxy/markup/markuptags.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class SGMLFlexLexer {
public:
    enum StartState { Initial, Comment, Atomic };

    explicit SGMLFlexLexer(const MarkupTags* scheme);
    virtual ~SGMLFlexLexer();
    SGMLFlexLexer(const SGMLFlexLexer&) = delete;
    SGMLFlexLexer& operator=(const SGMLFlexLexer&) = delete;

    // The kind of the next item and its text (valid until the next call);
    // 0 at the end of the input.
    int Scan(std::u16string_view& text);
    // The characters from the next item on, up to `limit`, that no rule but
    // the one of single characters can take, as far as the input read so
    // far tells (no more is read for it): the Word items that Scan would
    // give one by one. Empty when the next item may be anything else.
    std::u16string_view ScanTextRun(size_t limit);
    // Reads input for the next item, as Scan would first; false at the end.
    bool HasInput() { return ensure(position_); }
    // The facts of the start tag the last Scan gave, as the scheme's
    // FactsOf gives them; false when that Scan did not work them out.
    bool LookedUp(std::u16string_view tag, TagFacts& facts) const {
        if (!lookedUp_ || lookedUp_ != tag.data())
            return false;
        facts = lookedUpFacts_;
        return true;
    }

    StartState State() const { return state_; }

protected:
    // Fills `buffer` with up to `maximum` characters; 0 at the end.
    virtual size_t ReadInput(char16_t* buffer, size_t maximum) = 0;

    const MarkupTags* scheme_;

private:
    // The '>' positions (absolute) at which B* can end from a start, in
    // ascending order: the ones found by this scan, then a list shared with
    // earlier scans. Only the last scan's are at hand.
    struct Accepts {
        const std::vector<uint64_t>& fresh;
        int32_t shared = -1;
    };
    struct Node {
        uint64_t x;
        int32_t next;
        uint32_t count;   // nodes from this one to the end of its list
        uint32_t lfCount; // of those, the ones with a line feed after the '>'
        uint64_t lastX;
    };

    // The character at `absolute` is in the buffer, read for it if need be;
    // false past the end of the input.
    bool ensure(uint64_t absolute) { return absolute - base_ < heldSize_ || fill(absolute); }
    bool fill(uint64_t absolute);
    char16_t at(uint64_t absolute) const { return held_[size_t(absolute - base_)]; }
    std::u16string_view held() const { return {held_, heldSize_}; }
    bool lineFeedAt(uint64_t absolute);
    // Drops the consumed input when enough lies before the next item.
    void compactIfDue();
    void compact();

    Accepts scanBody(uint64_t from);
    uint64_t count(const Accepts& accepts);
    uint64_t countWithLineFeeds(const Accepts& accepts);
    uint64_t lastX(const Accepts& accepts) const;
    // The i-th '>' in ascending order.
    uint64_t xAt(const Accepts& accepts, uint64_t i) const;
    int32_t addNode(uint64_t x, int32_t next);

    int scanInitial(uint64_t p, size_t& length, size_t& consumed);
    int scanAtomic(uint64_t p, size_t& length);
    int startTagAction(std::u16string_view tag);
    void nestingAction(std::u16string_view tag);
    int closingEndTag(uint64_t p, uint64_t bodyStart, size_t& length);

    // The input from base_ on, read into straight; a block used before, as
    // fresh memory costs more to touch.
    char16_t* held_ = nullptr;
    size_t heldSize_ = 0;
    size_t heldRoom_ = 0;
    uint64_t base_ = 0;     // absolute position of held_[0]
    uint64_t position_ = 0; // absolute position of the next item
    bool inputEnded_ = false;
    StartState state_ = Initial;
    const char16_t* lookedUp_ = nullptr; // the text of the tag last looked up
    TagFacts lookedUpFacts_;
    std::u16string tracked_; // the start tag of the atomic element
    uint64_t depth_ = 0;

    std::unordered_map<uint64_t, int32_t> memo_; // (position, DFA state) -> shared list
    std::vector<Node> nodes_;
    // What the last scanBody found and passed, kept for their room.
    std::vector<uint64_t> fresh_;
    std::vector<std::pair<uint64_t, uint8_t>> remembered_;
};
