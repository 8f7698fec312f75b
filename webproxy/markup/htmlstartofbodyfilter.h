#pragma once
// Keeps a page working when the browser reads it from the proxy: puts a
// BASE element into the head when given an address for it (a page shown
// at another address than its own links resolve against), inserts the
// proxy's header HTML once at the start of the body, keeps the absolute
// addresses of links, form actions, frames and BASE elements in the form
// the page is shown in (when it has one), and, after its own BASE, keeps
// in-page anchors on the page the browser shows. Everything else passes
// unchanged and in order.

#include "webproxy/markup/markuptags.h"
#include "webproxy/markup/tokenstream.h"
#include "webproxy/server/pageform.h"

#include <array>
#include <deque>
#include <string>
#include <vector>

struct ParsedTag;
struct TagAttribute;

class HTMLStartOfBodyFilter : public Filter {
public:
    HTMLStartOfBodyFilter(Producer* upstream, SGMLMarkupTags* scheme, TokenIdSource* ids,
                          TokenTextStore* store);

    // Markup, written as it stands.
    void SetHeaderHTML(std::u16string text) { headerHTML_ = std::move(text); }
    // The header while it has not been inserted.
    const std::u16string& HeaderHTML() const { return headerHTML_; }
    // The address of the BASE element to insert; none when empty. "http://"
    // is put in front when missing.
    void SetPageURL(std::u16string text);
    // The address the browser shows the page at.
    void SetProxyURL(std::u16string text) { proxyURL_ = std::move(text); }
    // The form the page's links are to stay in.
    void SetLinkForm(PageForm form) { linkForm_ = std::move(form); }

    // Tokens held back before the body starts, at most.
    static constexpr size_t kMostHeld = 16384;

    Token Produce() override;
    uint64_t OldestHeld() const override {
        return OldestAmong(output_, OldestAmong(held_, OldestHeldUpstream()));
    }

private:
    void emitToken(Token token);
    std::array<Token, 3> markupTextTokens(const std::u16string& text);
    void emitMarkupText(const std::u16string& text);
    void startBodyHere();
    // Notes where an element whose content is raw text starts among the
    // held tokens, and where it ends.
    void noteRawText(const ParsedTag& tag);
    void insertBase();
    void flushHeld();
    Token rewriteBase(Token token);
    // The absolute address in the attribute, put in the page's form.
    Token rewriteLink(Token token, std::u16string_view attribute);
    Token rewriteInPageAnchor(Token token);
    Token retext(Token token, std::u16string text);

    SGMLMarkupTags* scheme_;
    std::u16string headerHTML_;
    std::u16string pageURL_;
    std::u16string proxyURL_;
    PageForm linkForm_;
    bool headScan_ = true;
    bool bodyStarted_ = false;
    bool anchorFix_ = false;
    std::vector<Token> held_;
    static constexpr size_t kNoRawText = size_t(-1);
    size_t rawTextStart_ = kNoRawText;
    std::deque<Token> output_;
};

// The attribute that holds the address a start tag of the element leads
// to (any case); empty for elements that lead nowhere.
std::u16string_view LinkAttributeOf(std::u16string_view elementName);
// The tag with the absolute address in `attribute` put in the form; empty
// when the tag stays as it is.
std::u16string TagWithLinkInForm(std::u16string_view tag, std::u16string_view attribute,
                                 const PageForm& form, const MarkupTags& scheme);

// The page's own part of an attribute value, as it may stand inside double
// quotes when the page gave it none.
std::u16string PageValueInQuotes(std::u16string_view tag, const TagAttribute& attribute);
