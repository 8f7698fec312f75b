#pragma once
// The stage that turns page text into markup: it feeds the characters of
// its upstream Word tokens to the HTML scanner and hands out one token per
// tag, end tag, whole comment, character reference and text character,
// with a TokenBreak after the tags of sentence-breaking elements. A "<"
// that browsers take to open a tag, a comment or a declaration which the
// page never closes is markup to the page's end, as browsers read it, and
// no tag for the stages after. An atomic
// element (SCRIPT, STYLE) comes out as one token with its start tag, then
// its end tag; PLAINTEXT, which browsers never end, goes on to the page's
// end. Upstream tokens that are not text pass through at the place
// they had in the text.

#include "webproxy/markup/markuptags.h"
#include "webproxy/markup/sgmlflexlexer.h"
#include "webproxy/markup/tokenstream.h"

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class SGMLTokenizer : public Filter, private SGMLFlexLexer {
public:
    // The scheme's text store becomes `store`.
    SGMLTokenizer(Producer* upstream, SGMLMarkupTags* scheme, TokenIdSource* ids,
                  TokenTextStore* store);

    void SetTextStore(TokenTextStore* store) override;
    Token Produce() override;
    uint64_t OldestHeld() const override;

    virtual Token PullUpstream() { return source_->Produce(); }

    // The page ended inside markup that a browser reads on to the end (a
    // comment, a tag, an atomic element or PLAINTEXT): what is written after
    // it would be read as part of it.
    bool EndedInOpenMarkup() const { return openAtEnd_; }

private:
    // A scanned item; it gets its token (and serial) when it is queued.
    struct Item {
        uint8_t kind = Kind::Eof;
        std::u16string text; // none for Eof
        // Markup a browser reads to the page's end: no tag for the stages.
        bool leftOpen = false;
    };
    struct Items {
        Item first;
        std::optional<Item> second;
    };

    // Where a tag read character by character stands: in a value in quotes
    // after "=", or not.
    class QuotedValues {
    public:
        // True when the text holds a ">" outside a value.
        bool Read(std::u16string_view text);
        bool InValue() const { return quote_ != 0; }

    private:
        bool afterEquals_ = false;
        char16_t quote_ = 0;
    };

    // A scanned item waiting in `collected_` while a lone "<" may still
    // become a tag.
    struct HeldItem {
        uint8_t kind;
        size_t start;
        size_t length;
    };

    size_t ReadInput(char16_t* buffer, size_t maximum) override;

    static Item itemOf(int kind, std::u16string_view text);
    // The scanned item with what follows it: a whole comment, an atomic
    // element's content and end tag.
    Items completeItem(Item scanned);
    // The token of a scanned item that needs nothing more; 0 for any other.
    Token plainItemToken(int kind, std::u16string_view text);
    void absorbLoneLessThan(Items& items);
    // A tag ended at a ">" inside a single-quoted value, which browsers
    // read on.
    static bool valueLeftOpen(std::u16string_view tag);
    void emitHeld();
    bool releasePassThrough();
    Token textToken(uint8_t kind, std::u16string_view text);
    Token tagToken(uint8_t kind, std::u16string_view text, const TagFacts& facts);
    void queue(uint8_t kind, std::u16string_view text);
    void queue(const Item& item);

    SGMLMarkupTags* scheme_;
    std::deque<Token> output_;
    uint64_t outputPosition_ = 0;
    uint64_t inputPosition_ = 0;
    std::u16string_view pending_; // the rest of a long token's text
    Token pendingToken_ = kEmptyTokenSlot;
    size_t pendingAt_ = 0;
    std::deque<std::pair<uint64_t, Token>> passThrough_;
    bool upstreamEnded_ = false;
    std::u16string collected_;
    std::vector<HeldItem> held_;
    bool openAtEnd_ = false;
};
