#pragma once
// Marks the text of the elements A, DT, H1 to H6 and TITLE for translation:
// a StartTranslating token after the element's start tag and a
// StopTranslating token before the tag that ends it (its end tag, or a tag
// it cannot contain). Marked elements do not nest, and none is marked
// inside an element a browser reads as text (XMP, IFRAME, NOSCRIPT ...).

#include "webproxy/markup/markuptags.h"
#include "webproxy/markup/tokenstream.h"

class HTMLHeadersAndAnchorsFilter : public Filter {
public:
    HTMLHeadersAndAnchorsFilter(Producer* upstream, SGMLMarkupTags* scheme, TokenIdSource* ids,
                                TokenTextStore* store);

    Token Produce() override;
    uint64_t OldestHeld() const override {
        return OldestAmong(std::initializer_list<Token>{pending_, open_}, OldestHeldUpstream());
    }

private:
    bool marked(std::u16string_view name) const;
    bool endsOpenElement(Token token) const;

    SGMLMarkupTags* scheme_;
    Token pending_ = kEmptyTokenSlot;
    Token open_ = kEmptyTokenSlot;
    // The element read as text that the page is in, none when empty.
    std::u16string_view rawText_;
};
