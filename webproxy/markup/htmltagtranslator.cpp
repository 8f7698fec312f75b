/*
 * Rewrites start tags in two steps and lets other tokens through. Produce first removes the
 * attributes the scheme says not to copy, then parses the shortened tag again if it changed, and
 * hands it to the step that translates values and sets the META charset. Both steps work on a copy
 * of the tag's text and make a new token only when something changed; otherwise the same token is
 * returned, which is how Produce tells the cases apart. No token is held back, so one pull gives
 * one token.
 */
#include "webproxy/markup/htmltagtranslator.h"

#include "webproxy/markup/tagattributes.h"
#include "webproxy/markup/tagtokens.h"

#include <algorithm>

namespace {

// A start tag whose attributes may be looked at: not a declaration, not a
// comment, not an end tag or a reference.
bool attributeBearing(const SGMLMarkupTags& scheme, Token token, ParsedTag& tag) {
    return ParseTagToken(scheme, token, tag) && tag.form == TagForm::StartTag &&
           !tag.IsDeclaration();
}

// Adding the word's length to i, instead of subtracting it from the text's size, keeps the
// unsigned arithmetic right when the text is shorter than the word.
size_t findNoCase(std::u16string_view text, std::u16string_view word) {
    for (size_t i = 0; i + word.size() <= text.size(); ++i)
        if (SameNameNoCase(text.substr(i, word.size()), word))
            return i;
    return std::u16string_view::npos;
}

} // namespace

bool RewriteMetaCharset(std::u16string& tag, std::u16string_view charset) {
    std::u16string_view text = tag;
    // A CHARSET attribute with a value wins, and the CONTENT is then not looked at.
    if (auto declared = FindTagAttribute(text, u"CHARSET"); declared && declared->hasValue) {
        tag = ReplaceAttributeValue(text, *declared, charset);
        return true;
    }
    auto equiv = FindTagAttribute(text, u"HTTP-EQUIV");
    auto content = FindTagAttribute(text, u"CONTENT");
    // A CONTENT that merely mentions "charset=" does not count without the matching HTTP-EQUIV:
    // <meta name="x" content="charset=y"> stays as it is.
    if (!equiv || !content || !content->hasValue ||
        !SameNameNoCase(equiv->Value(text), u"CONTENT-TYPE"))
        return false;
    std::u16string_view value = content->Value(text);
    size_t at = findNoCase(value, u"CHARSET=");
    if (at == std::u16string_view::npos)
        return false;
    // 8 is the length of "CHARSET=". In "text/html; charset=shift_jis" the match is at 11, so the
    // name runs from 19 to the end at 28; in "text/html;CHARSET=EUC-JP;x=y" it runs from 18 to the
    // semicolon at 24.
    size_t nameStart = at + 8;
    size_t nameEnd = value.find_first_of(u" ;'\"\t", nameStart);
    if (nameEnd == std::u16string_view::npos)
        nameEnd = value.size();
    // Both positions were counted within the value; adding its start makes them positions in the
    // whole tag.
    nameStart += content->valueStart;
    nameEnd += content->valueStart;
    // The view still points into the tag's own string, so the new text is put together completely
    // before it is assigned, and the view must not be used afterwards.
    tag = std::u16string(text.substr(0, nameStart)) + std::u16string(charset) +
          std::u16string(text.substr(nameEnd));
    return true;
}

HTMLTagTranslator::HTMLTagTranslator(Producer* upstream, SGMLMarkupTags* scheme, TokenIdSource* ids,
                                     TokenTextStore* store, std::u16string outputCharset)
    : Filter(upstream, ids, store), scheme_(scheme), outputCharset_(std::move(outputCharset)) {}

namespace {

// The start tag without the attributes its element must not copy: a new
// token with the shorter text, or the token itself when none was there.
Token dropAttributes(const SGMLMarkupTags& scheme, TokenIdSource& ids, TokenTextStore& store,
                     Token token, const ParsedTag& tag) {
    const TagProperties* properties = tag.properties;
    // An element without properties in the scheme keeps all its attributes.
    if (!properties || properties->dontCopyAttributes.empty())
        return token;
    std::u16string text(tag.text);
    bool changed = false;
    for (const std::u16string& name : properties->dontCopyAttributes) {
        // Each removal moves what follows: the attributes are found again.
        while (auto found = FindTagAttribute(text, name)) {
            // Only the attribute goes, not the blanks around it, so "<img width=10 alt=x>" becomes
            // "<img  alt=x>" with two blanks. The loop also catches an attribute given more than
            // once, and ends because each pass shortens the text.
            text.erase(found->start, found->end - found->start);
            changed = true;
        }
    }
    if (!changed)
        return token;
    return MakeTagToken(scheme, ids, store, KindOf(token), text);
}

} // namespace

Token HTMLTagTranslator::RemoveDontCopyAttributes(const SGMLMarkupTags& scheme, TokenIdSource& ids,
                                                  TokenTextStore& store, Token token) {
    ParsedTag tag;
    if (!attributeBearing(scheme, token, tag))
        return token;
    return dropAttributes(scheme, ids, store, token, tag);
}

Token HTMLTagTranslator::translateAttributes(Token token, const ParsedTag& tag) {
    const TagProperties* properties = tag.properties;
    const NameSet& global = scheme_->GlobalTranslateAttributes();
    const bool isMeta = !outputCharset_.empty() && tag.IsStart(u"META");
    // Skips the attribute search for tags that nothing in the scheme or the charset setting
    // concerns.
    if (global.empty() && (!properties || properties->translateAttributes.empty()) && !isMeta)
        return token;
    // Only attributes with values are translated or rewritten.
    const size_t nameEnd = size_t(tag.name.data() + tag.name.size() - tag.text.data());
    if (tag.text.find(u'=', nameEnd) == std::u16string_view::npos)
        return token;
    // The tag is copied once something in it changes.
    std::u16string text;
    bool changed = false;
    auto translateNamed = [&](const std::u16string& name) {
        // Once a value has changed, the search must run on the changed copy, since later positions
        // have moved and earlier translations would otherwise be lost.
        const std::u16string_view now = changed ? std::u16string_view(text) : tag.text;
        // A value counts only when '=' directly follows the name, so alt = "y" is not translated.
        auto found = FindTagAttribute(now, name);
        if (!found || !found->hasValue || !found->equalsAfterName)
            return;
        const std::u16string_view value = found->Value(now);
        std::u16string translated = TranslateAttributeValue(value);
        // A value that comes back as it was leaves the tag as it was.
        if (translated == value)
            return;
        // Only the span of the value is replaced; quotes, blanks and the other attributes stay as
        // the page wrote them.
        text = std::u16string(now.substr(0, found->valueStart)) + translated +
               std::u16string(now.substr(found->valueEnd));
        changed = true;
    };
    // Names on the global list go first and are skipped in the element's own list, so no value is
    // handed to the hook twice for being on both.
    for (const std::u16string& name : global)
        translateNamed(name);
    if (properties)
        for (const std::u16string& name : properties->translateAttributes)
            if (!global.contains(name))
                translateNamed(name);
    if (isMeta) {
        if (!changed)
            text = tag.text;
        // The call stands first in the condition so that it runs even after a translation has
        // changed the tag.
        changed = RewriteMetaCharset(text, outputCharset_) || changed;
    }
    return changed ? MakeTagToken(*scheme_, *ids_, *store_, KindOf(token), text) : token;
}

Token HTMLTagTranslator::Produce() {
    const Token token = source_->Produce();
    ParsedTag tag;
    if (!attributeBearing(*scheme_, token, tag))
        return token;
    const Token kept = dropAttributes(*scheme_, *ids_, *store_, token, tag);
    // After a removal the earlier parse describes the old, longer text, so the new token has to be
    // parsed before its attributes are looked at.
    if (kept != token && !attributeBearing(*scheme_, kept, tag))
        return kept;
    return translateAttributes(kept, tag);
}
