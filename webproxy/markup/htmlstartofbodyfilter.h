#pragma once
// Keeps a page working when the browser reads it from the proxy: puts a
// BASE element with the page's own address into the head, inserts the
// proxy's header HTML once at the start of the body, sends FRAME and IFRAME
// sources through the proxy with the same command (when given one), and,
// after its own BASE, keeps in-page anchors on the page the browser shows.
// Everything else passes unchanged and in order.

#include "webproxy/markup/markuptags.h"
#include "webproxy/markup/tokenstream.h"

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <vector>

struct TagAttribute;

class HTMLStartOfBodyFilter : public Filter {
public:
    HTMLStartOfBodyFilter(Producer* upstream, SGMLMarkupTags* scheme, TokenIdSource* ids,
                          TokenTextStore* store);

    // Markup, written as it stands.
    void SetHeaderHTML(std::u16string text) { headerHTML_ = std::move(text); }
    // The page's address on its site; "http://" is put in front when missing.
    void SetPageURL(std::u16string text);
    // The address the browser shows the page at.
    void SetProxyURL(std::u16string text) { proxyURL_ = std::move(text); }
    // Together the command text that frame sources get after "http://":
    // where the proxy is reached and the private fields.
    void SetLinkPrefix(std::u16string text) {
        linkPrefix_ = std::move(text);
        framePrefixes_.reset();
    }
    void SetCommandField(std::u16string text) {
        commandField_ = std::move(text);
        framePrefixes_.reset();
    }

    Token Produce() override;

private:
    void emitToken(Token token);
    void emitMarkupText(const std::u16string& text);
    void insertBase();
    void flushHeld();
    Token rewriteBase(Token token);
    Token rewriteFrameSource(Token token);
    Token rewriteInPageAnchor(Token token);
    Token retext(Token token, std::u16string text);
    // What a frame source address is taken from.
    enum FrameBase { OwnAddress, SiteRoot, PageDirectory };
    // The escaped "http://", command and base that go before a frame
    // source of that kind.
    const std::u16string& framePrefix(FrameBase base);

    SGMLMarkupTags* scheme_;
    std::u16string headerHTML_;
    std::u16string pageURL_;
    std::u16string proxyURL_;
    std::u16string linkPrefix_;
    std::u16string commandField_;
    // Frame prefixes by FrameBase, for the page address `framePrefixesURL_`
    // and the command they were made with: pages hold many frames.
    std::optional<std::array<std::u16string, 3>> framePrefixes_;
    std::u16string framePrefixesURL_;
    bool headScan_ = true;
    bool bodyStarted_ = false;
    bool anchorFix_ = false;
    std::vector<Token> held_;
    std::deque<Token> output_;
};

// The page's own part of an attribute value, as it may stand inside double
// quotes when the page gave it none.
std::u16string PageValueInQuotes(std::u16string_view tag, const TagAttribute& attribute);
