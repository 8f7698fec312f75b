#pragma once
// Questions the page filters ask of a token through the markup scheme: is
// it a tag, which one, and does it still belong to the page's head. A token
// the tokenizer made carries its answers; others are parsed when asked.

#include "webproxy/markup/markuptags.h"
#include "webproxy/markup/tokenidsource.h"

#include <string_view>

// Names compared without regard to the case of ASCII letters.
inline bool SameNameNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char16_t x = a[i] >= u'A' && a[i] <= u'Z' ? char16_t(a[i] + 32) : a[i];
        const char16_t y = b[i] >= u'A' && b[i] <= u'Z' ? char16_t(b[i] + 32) : b[i];
        if (x != y)
            return false;
    }
    return true;
}

struct ParsedTag {
    std::u16string_view text;
    std::u16string_view name; // as written
    TagForm form = TagForm::StartTag;
    // The element's entry in the scheme asked; null for an unknown element
    // and for a character reference.
    const TagProperties* properties = nullptr;

    // A start tag (not a declaration) or an end tag of that element.
    bool IsStart(std::u16string_view upperName) const {
        return form == TagForm::StartTag && SameNameNoCase(name, upperName);
    }
    bool IsEnd(std::u16string_view upperName) const {
        return form == TagForm::EndTag && SameNameNoCase(name, upperName);
    }
    // Names written in place: their length is known without counting.
    template <size_t N> bool IsStart(const char16_t (&upperName)[N]) const {
        return IsStart(std::u16string_view(upperName, N - 1));
    }
    template <size_t N> bool IsEnd(const char16_t (&upperName)[N]) const {
        return IsEnd(std::u16string_view(upperName, N - 1));
    }
    bool IsDeclaration() const { return !name.empty() && (name[0] == u'!' || name[0] == u'?'); }
};

// A markup token whose text is in the store and parses as a tag. Asked of
// every token by several stages: always inlined.
[[gnu::always_inline]] inline bool ParseTagToken(const MarkupTags& scheme, Token token,
                                                 ParsedTag& tag) {
    const TokenTextStore* store = scheme.TextStore();
    TagFacts facts;
    if (!IsMarkupKind(token) || !store || !store->GetTag(token, tag.text, facts))
        return false;
    if (facts.state == TagFacts::Unknown)
        facts = scheme.FactsOf(tag.text);
    if (facts.state != TagFacts::Tag)
        return false;
    tag.name = tag.text.substr(facts.nameStart, facts.nameLength);
    tag.form = facts.form;
    tag.properties = facts.scheme == scheme.Identity() ? facts.properties
                                                       : scheme.PropertiesOf(tag.name, tag.form);
    return true;
}

// A new token of `kind` with a tag's text and its facts.
Token MakeTagToken(const MarkupTags& scheme, TokenIdSource& ids, TokenTextStore& store,
                   uint32_t kind, std::u16string_view text);

// Text, tags that do not parse, the HTML start tag, HEAD's own tags,
// declarations and the tags HEAD may contain.
bool IsHeadContent(const MarkupTags& scheme, Token token);
// The end tag of HEAD, the BODY start tag, or a tag that is not head content.
bool IsBodyStart(const MarkupTags& scheme, Token token);

// The element whose content a browser reads as text up to its end tag
// (TITLE, XMP, IFRAME ...) that the tag starts or ends; empty for others.
std::u16string_view RawTextElementOf(const ParsedTag& tag, bool& starts);
