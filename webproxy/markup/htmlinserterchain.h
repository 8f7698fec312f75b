#pragma once
// The HTML tokenizer and the start-of-body filter as one stage: the
// untranslated page with the proxy's header, and the base of the
// headings-and-anchors chain, which puts its stages between the two.

#include "webproxy/markup/htmlstartofbodyfilter.h"
#include "webproxy/markup/markuptags.h"
#include "webproxy/markup/metacharsetfilter.h"
#include "webproxy/markup/sgmltokenizer.h"
#include "webproxy/markup/tokenstream.h"

#include <memory>
#include <string>

class HTMLInserterChain : public Filter {
public:
    // Without an id source or a text store the chain makes its own. With an
    // output charset, META elements are made to declare it.
    HTMLInserterChain(Producer* upstream, SGMLMarkupTags* scheme, TokenIdSource* ids,
                      TokenTextStore* store, std::u16string outputCharset = {});
    ~HTMLInserterChain() override;

    Token Produce() override;
    uint64_t OldestHeld() const override { return startOfBody_->OldestHeld(); }

    // The builder gives the start-of-body filter its texts directly.
    HTMLStartOfBodyFilter& StartOfBody() { return *startOfBody_; }

protected:
    // Takes the tokenizer's output and gives what the start-of-body filter
    // reads; here the same.
    virtual Producer* ExtendChain(Producer* tokenizerOutput) { return tokenizerOutput; }

    SGMLMarkupTags* scheme_;

private:
    std::unique_ptr<TokenIdSource> ownIds_;
    std::unique_ptr<TokenTextStore> ownStore_;
    bool needsLinking_ = true;
    std::u16string outputCharset_;
    std::unique_ptr<SGMLTokenizer> tokenizer_;
    std::unique_ptr<MetaCharsetFilter> charset_;
    std::unique_ptr<HTMLStartOfBodyFilter> startOfBody_;
};
