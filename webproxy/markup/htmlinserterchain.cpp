/*
 * Builds the tokenizer and the start-of-body filter at construction but joins them for good only
 * on the first Produce() call. A subclass can then put its own stages between them, followed by a
 * charset filter if an output charset was given.
 */
#include "webproxy/markup/htmlinserterchain.h"

HTMLInserterChain::HTMLInserterChain(Producer* upstream, SGMLMarkupTags* scheme, TokenIdSource* ids,
                                     TokenTextStore* store, std::u16string outputCharset)
    : Filter(upstream, ids, store), scheme_(scheme), outputCharset_(std::move(outputCharset)) {
    // Tested and replaced through the Filter members, so the stages built below all share one id
    // source and one store.
    if (!ids_) {
        ownIds_ = std::make_unique<TokenIdSource>();
        ids_ = ownIds_.get();
    }
    if (!store_) {
        ownStore_ = std::make_unique<TokenTextStore>();
        store_ = ownStore_.get();
    }
    tokenizer_ = std::make_unique<SGMLTokenizer>(upstream, scheme_, ids_, store_);
    tokenizer_->HandOutTextRuns(true);
    startOfBody_ = std::make_unique<HTMLStartOfBodyFilter>(tokenizer_.get(), scheme_, ids_, store_);
}

// The stages go before the id source and the text store they use.
HTMLInserterChain::~HTMLInserterChain() {
    // Downstream stages go first, so none is left pointing at a source already destroyed.
    startOfBody_.reset();
    charset_.reset();
    tokenizer_.reset();
}

Token HTMLInserterChain::Produce() {
    // ExtendChain is virtual, and a call from the constructor would reach this class's version
    // instead of the subclass's. The flag keeps the linking to one time.
    if (needsLinking_) {
        Producer* extended = ExtendChain(tokenizer_.get());
        if (!outputCharset_.empty()) {
            charset_ = std::make_unique<MetaCharsetFilter>(extended, scheme_, ids_, store_,
                                                           outputCharset_);
            extended = charset_.get();
        }
        startOfBody_->SetSource(extended);
        needsLinking_ = false;
    }
    return startOfBody_->Produce();
}
