#pragma once
// The headings-and-anchors page: between the tokenizer and the start-of-body
// filter, the don't-copy filter, the marking of headings, anchors, terms
// and the title, their translation by the engine, and the attribute
// translator (which makes META elements declare the output charset).

#include "webproxy/markup/htmlhandadontcopyfilter.h"
#include "webproxy/markup/htmlheadersandanchorsfilter.h"
#include "webproxy/markup/htmlinserterchain.h"
#include "webproxy/markup/htmltagtranslator.h"
#include "webproxy/markup/translationengineinlinefilter.h"

#include <memory>

class HTMLHandAChain : public HTMLInserterChain {
public:
    HTMLHandAChain(Producer* upstream, SGMLMarkupTags* scheme, TokenIdSource* ids,
                   TokenTextStore* store, IUnknown* engine, std::u16string outputCharset);
    ~HTMLHandAChain() override;

protected:
    Producer* ExtendChain(Producer* tokenizerOutput) override;

private:
    std::unique_ptr<HTMLHeadersAndAnchorsFilter> headersAndAnchors_;
    std::unique_ptr<HTMLHandADontCopyFilter> dontCopy_;
    std::unique_ptr<TranslationEngineInlineFilter> engineInline_;
    std::unique_ptr<HTMLTagTranslator> tagTranslator_;
};
