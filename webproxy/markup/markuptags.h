#pragma once
// A markup scheme: which elements are empty, atomic, sentence-breaking or not
// to be copied, what each may contain, which attributes are translated or
// dropped, and the named character references. Filled by the scheme loader,
// then only read. Copies share the loaded tables, so that handing a cached
// scheme to a page costs no copying.

#include "webproxy/markup/tagfacts.h"
#include "webproxy/markup/tagproperties.h"
#include "webproxy/markup/token.h"
#include "webproxy/markup/tokentextstore.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

class MarkupTags {
public:
    MarkupTags();
    virtual ~MarkupTags();
    // The copy shares the tables and has no text store.
    MarkupTags(const MarkupTags& other);
    // Takes over the other scheme's tables and text store, replacing what
    // this one held.
    MarkupTags& operator=(const MarkupTags& other);

    virtual std::unique_ptr<MarkupTags> Clone() const = 0;

    // The name as written (a declaration's "!" or "?" included) and the form.
    // The form is set as soon as the first characters tell it, also when the
    // answer is false (no name).
    bool ParseTag(std::u16string_view text, std::u16string_view* name, TagForm* form) const;

    std::u16string EndTagFor(Token startTag) const;
    std::u16string EndTagFor(std::u16string_view startTag) const;
    std::u16string StartTagFor(Token endTag) const;
    std::u16string StartTagFor(std::u16string_view endTag) const;

    bool IsMarkupToken(Token token) const { return IsMarkupKind(token); }
    virtual bool IsDeclaration(std::u16string_view text) const;
    bool IsDeclarationToken(Token token) const;
    virtual bool IsEmpty(std::u16string_view text) const;
    virtual bool CanContain(std::u16string_view container, std::u16string_view contained) const;

    // Null for character references, texts that do not parse and unknown elements.
    const TagProperties* FindTagProperties(std::u16string_view text) const;
    // The name (by place), form and element entry of a tag text, as
    // ParseTag and FindTagProperties give them.
    TagFacts FactsOf(std::u16string_view text) const;
    // The same when the element's entry is known already.
    TagFacts FactsOf(std::u16string_view text, const TagProperties* properties) const;
    // The element entry of a parsed name in this scheme.
    const TagProperties* PropertiesOf(std::u16string_view name, TagForm form) const;
    // Tells the tables of schemes apart, and a scheme before and after a
    // change: the facts of a tag name an element entry of these tables
    // only. Never 0.
    uint32_t Identity() const { return identity_; }
    const TagProperties* FindTagPropertiesByName(std::u16string_view upperName) const;
    bool IsBreaking(std::u16string_view text) const;

    // Same form and the same name without regard to case.
    bool SameTag(std::u16string_view a, std::u16string_view b) const;
    bool MatchesEndTag(std::u16string_view startTag, std::u16string_view endTag) const;

    // The text of a markup token, false without one.
    bool TextOf(Token token, std::u16string_view& text) const {
        return IsMarkupToken(token) && store_ && store_->GetText(token, text);
    }
    void SetTextStore(TokenTextStore* store) { store_ = store; }
    TokenTextStore* TextStore() const { return store_; }

    // Filling, for the loader. An element or code unit already present keeps
    // its first definition.
    void AddTag(std::u16string_view upperName, const TagProperties& properties);
    void AddCharRef(char16_t codeUnit, std::u16string_view name, bool preserve);
    void AddGlobalTranslateAttribute(std::u16string_view upperName);
    void Clear();

    const std::map<std::u16string, TagProperties, std::less<>>& Tags() const;
    const std::map<char16_t, std::u16string>& CharRefs() const;
    const NameSet& PreservedCharRefs() const;
    const NameSet& GlobalTranslateAttributes() const;

private:
    struct Tables;
    Tables& writable();

    TokenTextStore* store_ = nullptr;
    std::shared_ptr<const Tables> tables_;
    uint32_t identity_ = 0; // that of `tables_`
};

// The scheme of SGML-style markup (HTML): declarations and processing
// instructions are empty and may stand in any element.
class SGMLMarkupTags : public MarkupTags {
public:
    SGMLMarkupTags() = default;
    SGMLMarkupTags(const SGMLMarkupTags&) = default;
    SGMLMarkupTags& operator=(const SGMLMarkupTags&) = default;

    std::unique_ptr<MarkupTags> Clone() const override;
    bool IsEmpty(std::u16string_view text) const override;
    bool CanContain(std::u16string_view container, std::u16string_view contained) const override;
    using MarkupTags::CanContain;
    // A token that is not markup contains or is contained by anything; a
    // markup token without text gives false.
    bool CanContain(std::u16string_view container, Token contained) const;
    bool CanContain(Token container, std::u16string_view contained) const;
    bool CanContain(Token container, Token contained) const;
};
