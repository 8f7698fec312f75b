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

size_t findNoCase(std::u16string_view text, std::u16string_view word) {
    for (size_t i = 0; i + word.size() <= text.size(); ++i)
        if (SameNameNoCase(text.substr(i, word.size()), word))
            return i;
    return std::u16string_view::npos;
}

} // namespace

bool RewriteMetaCharset(std::u16string& tag, std::u16string_view charset) {
    std::u16string_view text = tag;
    if (auto declared = FindTagAttribute(text, u"CHARSET"); declared && declared->hasValue) {
        tag = ReplaceAttributeValue(text, *declared, charset);
        return true;
    }
    auto equiv = FindTagAttribute(text, u"HTTP-EQUIV");
    auto content = FindTagAttribute(text, u"CONTENT");
    if (!equiv || !content || !content->hasValue ||
        !SameNameNoCase(equiv->Value(text), u"CONTENT-TYPE"))
        return false;
    std::u16string_view value = content->Value(text);
    size_t at = findNoCase(value, u"CHARSET=");
    if (at == std::u16string_view::npos)
        return false;
    size_t nameStart = at + 8;
    size_t nameEnd = value.find_first_of(u" ;'\"\t", nameStart);
    if (nameEnd == std::u16string_view::npos)
        nameEnd = value.size();
    nameStart += content->valueStart;
    nameEnd += content->valueStart;
    tag = std::u16string(text.substr(0, nameStart)) + std::u16string(charset) +
          std::u16string(text.substr(nameEnd));
    return true;
}

HTMLTagTranslator::HTMLTagTranslator(Producer* upstream, SGMLMarkupTags* scheme, TokenIdSource* ids,
                                     TokenTextStore* store, std::u16string outputCharset)
    : Filter(upstream, ids, store), scheme_(scheme), outputCharset_(std::move(outputCharset)) {}

Token HTMLTagTranslator::RemoveDontCopyAttributes(const SGMLMarkupTags& scheme, TokenIdSource& ids,
                                                  TokenTextStore& store, Token token) {
    ParsedTag tag;
    if (!attributeBearing(scheme, token, tag))
        return token;
    const TagProperties* properties = scheme.FindTagProperties(tag.text);
    if (!properties || properties->dontCopyAttributes.empty())
        return token;
    std::u16string text(tag.text);
    bool changed = false;
    for (const std::u16string& name : properties->dontCopyAttributes) {
        // Each removal moves what follows: the attributes are found again.
        while (auto found = FindTagAttribute(text, name)) {
            text.erase(found->start, found->end - found->start);
            changed = true;
        }
    }
    if (!changed)
        return token;
    const Token rebuilt = ids.NewToken(KindOf(token));
    store.SetText(rebuilt, text);
    return rebuilt;
}

Token HTMLTagTranslator::translateAttributes(Token token) {
    ParsedTag tag;
    if (!attributeBearing(*scheme_, token, tag))
        return token;
    const TagProperties* properties = scheme_->FindTagProperties(tag.text);
    const NameSet& global = scheme_->GlobalTranslateAttributes();
    const bool isMeta = !outputCharset_.empty() && tag.IsStart(u"META");
    if (global.empty() && (!properties || properties->translateAttributes.empty()) && !isMeta)
        return token;
    std::u16string text(tag.text);
    bool changed = false;
    auto translateNamed = [&](const std::u16string& name) {
        auto found = FindTagAttribute(text, name);
        if (!found || !found->hasValue || !found->equalsAfterName)
            return;
        std::u16string value = TranslateAttributeValue(found->Value(text));
        text = std::u16string(text.substr(0, found->valueStart)) + value +
               text.substr(found->valueEnd);
        changed = true;
    };
    for (const std::u16string& name : global)
        translateNamed(name);
    if (properties)
        for (const std::u16string& name : properties->translateAttributes)
            if (!global.contains(name))
                translateNamed(name);
    if (isMeta)
        changed = RewriteMetaCharset(text, outputCharset_) || changed;
    return changed ? MakeToken(KindOf(token), text) : token;
}

Token HTMLTagTranslator::Produce() {
    Token token = source_->Produce();
    token = RemoveDontCopyAttributes(*scheme_, *ids_, *store_, token);
    return translateAttributes(token);
}
