#include "webproxy/markup/tagtokens.h"

#include "webproxy/server/proxystrings.h"

bool SameNameNoCase(std::u16string_view a, std::u16string_view b) {
    return EqualNoCaseW(a.data(), int(a.size()), b.data(), int(b.size()));
}

bool ParsedTag::IsStart(std::u16string_view upperName) const {
    return form == TagForm::StartTag && name.size() == upperName.size() &&
           SameNameNoCase(name, upperName);
}

bool ParsedTag::IsEnd(std::u16string_view upperName) const {
    return form == TagForm::EndTag && name.size() == upperName.size() &&
           SameNameNoCase(name, upperName);
}

bool ParseTagToken(const MarkupTags& scheme, Token token, ParsedTag& tag) {
    return IsMarkupKind(token) && scheme.TextOf(token, tag.text) &&
           scheme.ParseTag(tag.text, &tag.name, &tag.form);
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
    return tag.IsEnd(u"HEAD") || tag.IsStart(u"BODY") || !IsHeadContent(scheme, token);
}
