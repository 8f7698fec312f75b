/*
 * Passes tokens on one for one, putting a new token of the same kind in place of a META start tag
 * when RewriteMetaCharset returns true for its text.
 */
#include "webproxy/markup/metacharsetfilter.h"

#include "webproxy/markup/htmltagtranslator.h"
#include "webproxy/markup/tagtokens.h"

MetaCharsetFilter::MetaCharsetFilter(Producer* upstream, SGMLMarkupTags* scheme, TokenIdSource* ids,
                                     TokenTextStore* store, std::u16string charset)
    : Filter(upstream, ids, store), scheme_(scheme), charset_(std::move(charset)) {}

Token MetaCharsetFilter::Produce() {
    const Token token = source_->Produce();
    ParsedTag tag;
    if (!ParseTagToken(*scheme_, token, tag) || !tag.IsStart(u"META"))
        return token;
    // The rewrite works in place, so it gets its own copy of the text.
    std::u16string text(tag.text);
    return RewriteMetaCharset(text, charset_)
               ? MakeTagToken(*scheme_, *ids_, *store_, KindOf(token), text)
               : token;
}
