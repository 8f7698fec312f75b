#pragma once
// Drops the tags of elements the markup scheme marks as not to be copied,
// and the attributes it lists as not to be copied from the tags of others.

#include "webproxy/markup/markuptags.h"
#include "webproxy/markup/tokenstream.h"

class HTMLHandADontCopyFilter : public Filter {
public:
    HTMLHandADontCopyFilter(Producer* upstream, SGMLMarkupTags* scheme, TokenIdSource* ids,
                            TokenTextStore* store);

    Token Produce() override;
    uint64_t OldestHeld() const override { return OldestHeldUpstream(); }

private:
    SGMLMarkupTags* scheme_;
};
