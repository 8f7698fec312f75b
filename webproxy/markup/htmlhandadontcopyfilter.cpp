#include "webproxy/markup/htmlhandadontcopyfilter.h"

#include "webproxy/markup/htmltagtranslator.h"

HTMLHandADontCopyFilter::HTMLHandADontCopyFilter(Producer* upstream, SGMLMarkupTags* scheme,
                                                 TokenIdSource* ids, TokenTextStore* store)
    : Filter(upstream, ids, store), scheme_(scheme) {}

Token HTMLHandADontCopyFilter::Produce() {
    for (;;) {
        const Token token = source_->Produce();
        std::u16string_view text;
        if (!IsMarkupKind(token) || !scheme_->TextOf(token, text))
            return token;
        const TagProperties* properties = scheme_->FindTagProperties(text);
        if (!properties)
            return token;
        if (!properties->dontCopy)
            return HTMLTagTranslator::RemoveDontCopyAttributes(*scheme_, *ids_, *store_, token);
    }
}
