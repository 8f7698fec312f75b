#pragma once
// Questions the page filters ask of a token through the markup scheme: is
// it a tag, which one, and does it still belong to the page's head.

#include "webproxy/markup/markuptags.h"

#include <string_view>

struct ParsedTag {
    std::u16string_view text;
    std::u16string_view name; // as written
    TagForm form = TagForm::StartTag;

    // A start tag (not a declaration) or an end tag of that element.
    bool IsStart(std::u16string_view upperName) const;
    bool IsEnd(std::u16string_view upperName) const;
    bool IsDeclaration() const { return !name.empty() && (name[0] == u'!' || name[0] == u'?'); }
};

// A markup token whose text is in the store and parses as a tag.
bool ParseTagToken(const MarkupTags& scheme, Token token, ParsedTag& tag);

// Text, tags that do not parse, the HTML start tag, HEAD's own tags,
// declarations and the tags HEAD may contain.
bool IsHeadContent(const MarkupTags& scheme, Token token);
// The end tag of HEAD, the BODY start tag, or a tag that is not head content.
bool IsBodyStart(const MarkupTags& scheme, Token token);

// Names compared without regard to the case of ASCII letters.
bool SameNameNoCase(std::u16string_view a, std::u16string_view b);
