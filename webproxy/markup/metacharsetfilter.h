#pragma once
// Makes the META elements of a page declare the charset the page is written
// in; every other token passes unchanged.

#include "webproxy/markup/markuptags.h"
#include "webproxy/markup/tokenstream.h"

#include <string>

class MetaCharsetFilter : public Filter {
public:
    MetaCharsetFilter(Producer* upstream, SGMLMarkupTags* scheme, TokenIdSource* ids,
                      TokenTextStore* store, std::u16string charset);

    Token Produce() override;
    uint64_t OldestHeld() const override { return OldestHeldUpstream(); }

private:
    SGMLMarkupTags* scheme_;
    std::u16string charset_;
};
