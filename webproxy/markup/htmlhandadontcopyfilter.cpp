/*
 * Passes tokens through one at a time, leaving out some tags and trimming others by what the
 * scheme says of their element. Tokens that do not parse as tags, and tags without properties, go
 * on unchanged.
 */
#include "webproxy/markup/htmlhandadontcopyfilter.h"

#include "webproxy/markup/htmltagtranslator.h"
#include "webproxy/markup/tagtokens.h"

HTMLHandADontCopyFilter::HTMLHandADontCopyFilter(Producer* upstream, SGMLMarkupTags* scheme,
                                                 TokenIdSource* ids, TokenTextStore* store)
    : Filter(upstream, ids, store), scheme_(scheme) {}

Token HTMLHandADontCopyFilter::Produce() {
    for (;;) {
        const Token token = source_->Produce();
        ParsedTag tag;
        if (!ParseTagToken(*scheme_, token, tag))
            return token;
        const TagProperties* properties = tag.properties;
        if (!properties)
            return token;
        // A tag marked dontCopy falls through to the next round of the loop and is dropped; text
        // between such tags is still passed on.
        if (!properties->dontCopy)
            return HTMLTagTranslator::RemoveDontCopyAttributes(*scheme_, *ids_, *store_, token);
    }
}
