#include "webproxy/markup/htmlheadersandanchorsfilter.h"

#include "webproxy/markup/tagtokens.h"

#include <utility>

HTMLHeadersAndAnchorsFilter::HTMLHeadersAndAnchorsFilter(Producer* upstream, SGMLMarkupTags* scheme,
                                                         TokenIdSource* ids, TokenTextStore* store)
    : Filter(upstream, ids, store), scheme_(scheme) {}

bool HTMLHeadersAndAnchorsFilter::marked(std::u16string_view name) const {
    for (std::u16string_view candidate :
         {u"A", u"DT", u"H1", u"H2", u"H3", u"H4", u"H5", u"H6", u"TITLE"})
        if (SameNameNoCase(name, candidate))
            return true;
    return false;
}

bool HTMLHeadersAndAnchorsFilter::endsOpenElement(Token token) const {
    std::u16string_view openText, text;
    if (!scheme_->TextOf(open_, openText) || !scheme_->TextOf(token, text))
        return true;
    if (scheme_->MatchesEndTag(openText, text))
        return true;
    return !scheme_->CanContain(openText, text);
}

Token HTMLHeadersAndAnchorsFilter::Produce() {
    if (KindOf(pending_) != Kind::Bad)
        return std::exchange(pending_, kEmptyTokenSlot);
    const Token token = source_->Produce();
    if (KindOf(open_) != Kind::Bad) {
        // Text and control tokens belong to the open element; a markup token
        // without text or one the element cannot hold ends it.
        if (!IsMarkupKind(token) || !endsOpenElement(token))
            return token;
        pending_ = token;
        open_ = kEmptyTokenSlot;
        return MakeToken(Kind::StopTranslating);
    }
    ParsedTag tag;
    if (!IsMarkupKind(token) || !ParseTagToken(*scheme_, token, tag))
        return token;
    // What looks like an element inside one that a browser reads as text
    // is text: no translation goes into it.
    bool starts = false;
    const std::u16string_view rawText = RawTextElementOf(tag, starts);
    if (!rawText.empty() && rawText != u"TITLE") {
        if (starts && rawText_.empty())
            rawText_ = rawText;
        else if (!starts && rawText == rawText_)
            rawText_ = {};
    }
    if (rawText_.empty() && KindOf(token) == Kind::MarkupTag && tag.form == TagForm::StartTag &&
        marked(tag.name)) {
        open_ = token;
        pending_ = MakeToken(Kind::StartTranslating);
    }
    return token;
}
