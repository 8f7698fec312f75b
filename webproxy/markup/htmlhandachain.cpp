/*
 * Puts four filters between the tokenizer and the start-of-body filter of the base class. Tokens
 * are pulled from the end: a request to the tag translator goes back through the engine filter and
 * the marking filter to the don't-copy filter, which reads the tokenizer.
 */
#include "webproxy/markup/htmlhandachain.h"

// The filters start without a source, which ExtendChain sets later. The charset goes to the tag
// translator and not to the base, so the base adds no charset filter of its own.
HTMLHandAChain::HTMLHandAChain(Producer* upstream, SGMLMarkupTags* scheme, TokenIdSource* ids,
                               TokenTextStore* store, IUnknown* engine,
                               std::u16string outputCharset)
    : HTMLInserterChain(upstream, scheme, ids, store),
      headersAndAnchors_(
          std::make_unique<HTMLHeadersAndAnchorsFilter>(nullptr, scheme, IdSource(), TextStore())),
      dontCopy_(
          std::make_unique<HTMLHandADontCopyFilter>(nullptr, scheme, IdSource(), TextStore())),
      engineInline_(std::make_unique<TranslationEngineInlineFilter>(nullptr, scheme, IdSource(),
                                                                    TextStore(), engine)),
      tagTranslator_(std::make_unique<HTMLTagTranslator>(nullptr, scheme, IdSource(), TextStore(),
                                                         std::move(outputCharset))) {}

// Each stage goes before the one it reads from.
HTMLHandAChain::~HTMLHandAChain() {
    tagTranslator_.reset();
    engineInline_.reset();
    dontCopy_.reset();
    headersAndAnchors_.reset();
}

Producer* HTMLHandAChain::ExtendChain(Producer* tokenizerOutput) {
    dontCopy_->SetSource(tokenizerOutput);
    headersAndAnchors_->SetSource(dontCopy_.get());
    engineInline_->SetSource(headersAndAnchors_.get());
    tagTranslator_->SetSource(engineInline_.get());
    return tagTranslator_.get();
}
