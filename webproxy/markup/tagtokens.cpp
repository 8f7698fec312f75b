/*
 * Makes tag tokens with their facts stored beside the text, and sorts tokens into head and body
 * for the page filters. The two head questions rest on ParseTagToken, which uses the stored facts
 * where it can.
 */
#include "webproxy/markup/tagtokens.h"

Token MakeTagToken(const MarkupTags& scheme, TokenIdSource& ids, TokenTextStore& store,
                   uint32_t kind, std::u16string_view text) {
    const Token token = ids.NewToken(kind);
    store.SetTag(token, text, scheme.FactsOf(text));
    return token;
}

bool IsHeadContent(const MarkupTags& scheme, Token token) {
    ParsedTag tag;
    if (!ParseTagToken(scheme, token, tag))
        return true;
    return tag.IsStart(u"HTML") || tag.IsStart(u"HEAD") || tag.IsEnd(u"HEAD") ||
           tag.IsDeclaration() || scheme.CanContain(u"<HEAD>", tag.text);
}

bool IsBodyStart(const MarkupTags& scheme, Token token) {
    ParsedTag tag;
    if (!ParseTagToken(scheme, token, tag))
        return false;
    // HEAD's end tag is tested first because IsHeadContent counts it as head content too.
    return tag.IsEnd(u"HEAD") || tag.IsStart(u"BODY") || !IsHeadContent(scheme, token);
}

std::u16string_view RawTextElementOf(const ParsedTag& tag, bool& starts) {
    static constexpr std::u16string_view kRawTextElements[] = {u"TITLE",   u"NOSCRIPT", u"NOFRAMES",
                                                               u"NOEMBED", u"XMP",      u"IFRAME"};
    for (std::u16string_view name : kRawTextElements) {
        if (tag.IsStart(name) || tag.IsEnd(name)) {
            starts = tag.IsStart(name);
            return name;
        }
    }
    // `starts` is left as it was when no element matches.
    return {};
}
