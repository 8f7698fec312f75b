/*
 * Pulls tokens from upstream and passes them on in three stages. Text, declarations and opening
 * HTML or HEAD tags go straight out; from the first other tag on, tokens are held; once the body
 * starts they pass again. The hold leaves room for a BASE in front of the held tokens and the
 * header behind them, since only the start of the body shows that the page brought no BASE of its
 * own. Link addresses and in-page anchors are rewritten on the way. Addresses and header belong
 * set before the first pull, as a token passed on is not revisited.
 */
#include "webproxy/markup/htmlstartofbodyfilter.h"

#include "webproxy/markup/characterreferences.h"
#include "webproxy/markup/tagattributes.h"
#include "webproxy/markup/tagtokens.h"

#include "framework/htmlescape.h"

#include <algorithm>
#include <utility>

namespace {

bool startsWithHttp(std::u16string_view text) {
    return text.size() >= 7 && SameNameNoCase(text.substr(0, 7), u"http://");
}

// An end tag such as </A> gets the empty view here, which Produce takes as nothing to rewrite.
std::u16string_view linkAttributeOf(const ParsedTag& tag) {
    return tag.form == TagForm::StartTag ? LinkAttributeOf(tag.name) : std::u16string_view();
}

} // namespace

std::u16string_view LinkAttributeOf(std::u16string_view name) {
    if (SameNameNoCase(name, u"A") || SameNameNoCase(name, u"AREA") ||
        SameNameNoCase(name, u"BASE"))
        return u"HREF";
    if (SameNameNoCase(name, u"FORM"))
        return u"ACTION";
    if (SameNameNoCase(name, u"FRAME") || SameNameNoCase(name, u"IFRAME"))
        return u"SRC";
    return {};
}

std::u16string TagWithLinkInForm(std::u16string_view tag, std::u16string_view attribute,
                                 const PageForm& form, const MarkupTags& scheme) {
    // A missing, valueless or empty attribute gives the empty result, which rewriteLink reads as
    // "keep the token".
    auto value = FindTagAttribute(tag, attribute);
    if (form.IsEmpty() || !value || !value->hasValue || value->valueEnd == value->valueStart)
        return {};
    // The form works on the plain address, so "?a=1&amp;b=2" is decoded to "?a=1&b=2" first and
    // escaped again when written back.
    const std::u16string address = DecodeCharacterReferences(value->Value(tag), scheme);
    const std::u16string inForm = form.AddressOf(address);
    // Compared in decoded form, so a link that needs no change keeps the page's own spelling and
    // quoting.
    if (inForm == address)
        return {};
    return ReplaceAttributeValue(tag, *value, EscapeHTML(inForm));
}

// A value that had quotes cannot contain its own quote character and is returned as written. An
// unquoted one may hold a double quote, so #a"b becomes #a&quot;b. Ampersands stay, because the
// value is still markup and may contain references.
std::u16string PageValueInQuotes(std::u16string_view tag, const TagAttribute& attribute) {
    std::u16string value(attribute.Value(tag));
    if (attribute.quote)
        return value;
    std::u16string quoted;
    for (char16_t c : value) {
        if (c == u'"')
            quoted += u"&quot;";
        else
            quoted += c;
    }
    return quoted;
}

HTMLStartOfBodyFilter::HTMLStartOfBodyFilter(Producer* upstream, SGMLMarkupTags* scheme,
                                             TokenIdSource* ids, TokenTextStore* store)
    : Filter(upstream, ids, store), scheme_(scheme) {}

void HTMLStartOfBodyFilter::SetPageURL(std::u16string text) {
    if (!text.empty() && !startsWithHttp(text))
        text = u"http://" + text;
    pageURL_ = std::move(text);
}

Token HTMLStartOfBodyFilter::retext(Token token, std::u16string text) {
    return MakeTagToken(*scheme_, *ids_, *store_, KindOf(token), text);
}

void HTMLStartOfBodyFilter::flushHeld() {
    output_.insert(output_.end(), held_.begin(), held_.end());
    held_.clear();
}

// Writes to output_ while the earlier head tokens still wait in held_, so the BASE lands before
// them. Callers must therefore call this before flushHeld.
void HTMLStartOfBodyFilter::insertBase() {
    if (pageURL_.empty())
        return;
    output_.push_back(MakeToken(Kind::Newline, u"\n"));
    output_.push_back(MakeTagToken(*scheme_, *ids_, *store_, Kind::MarkupTag,
                                   u"<BASE href=\"" + EscapeHTML(pageURL_) + u"\">"));
    output_.push_back(MakeToken(Kind::Newline, u"\n"));
    // With this BASE the browser would resolve "#top" against the page's address instead of the
    // one it shows, so anchors need rewriting from now on.
    anchorFix_ = true;
}

std::array<Token, 3> HTMLStartOfBodyFilter::markupTextTokens(const std::u16string& text) {
    return {MakeToken(Kind::Newline, u"\n"),
            MakeTagToken(*scheme_, *ids_, *store_, Kind::MarkupTag, text),
            MakeToken(Kind::Newline, u"\n")};
}

// Outside the raw text case the tokens take the usual way through emitToken. While the leading
// part is still being scanned, the first newline goes out at once because it is no tag, and the
// BASE can only follow it.
void HTMLStartOfBodyFilter::emitMarkupText(const std::u16string& text) {
    if (text.empty())
        return;
    const std::array<Token, 3> tokens = markupTextTokens(text);
    // Before an element held open whose content the browser reads as
    // text, where it would never run.
    if (!bodyStarted_ && rawTextStart_ < held_.size()) {
        held_.insert(held_.begin() + ptrdiff_t(rawTextStart_), tokens.begin(), tokens.end());
        return;
    }
    for (Token token : tokens)
        emitToken(token);
}

// A head that goes on and on is held back no further: the body is taken
// to start here, the header before an element whose content is raw text.
void HTMLStartOfBodyFilter::startBodyHere() {
    // Taking the header out of the member keeps Produce from inserting it a second time at the
    // real start of the body.
    const std::u16string header = std::exchange(headerHTML_, {});
    insertBase();
    bodyStarted_ = true;
    if (!header.empty()) {
        const std::array<Token, 3> tokens = markupTextTokens(header);
        // Without an open raw text element rawTextStart_ is the largest size_t, and the minimum
        // picks the end of the held tokens.
        const size_t at = std::min(rawTextStart_, held_.size());
        held_.insert(held_.begin() + ptrdiff_t(at), tokens.begin(), tokens.end());
    }
    flushHeld();
}

// Runs before the tag itself is held, so held_.size() is the index the tag is about to get: with
// two tokens held, a TITLE is noted at 2. The first open start is kept until an end tag clears it.
void HTMLStartOfBodyFilter::noteRawText(const ParsedTag& tag) {
    bool starts = false;
    if (bodyStarted_ || RawTextElementOf(tag, starts).empty())
        return;
    if (starts && rawTextStart_ == kNoRawText)
        rawTextStart_ = held_.size();
    else if (!starts)
        rawTextStart_ = kNoRawText;
}

void HTMLStartOfBodyFilter::emitToken(Token token) {
    // The tag that ends this stage falls through to the checks below, as it may itself start the
    // body.
    if (headScan_) {
        ParsedTag tag;
        if (!ParseTagToken(*scheme_, token, tag) || tag.IsDeclaration() ||
            ((tag.IsStart(u"HTML") || tag.IsStart(u"HEAD")) && !scheme_->IsEmpty(tag.text))) {
            output_.push_back(token);
            return;
        }
        headScan_ = false;
    }
    if (bodyStarted_) {
        output_.push_back(token);
        return;
    }
    // The order matters: BASE first, then the held head, then this token. The flag is set here so
    // that the flush below is reached.
    if (IsBodyStart(*scheme_, token)) {
        insertBase();
        bodyStarted_ = true;
    }
    // A page that ends without a body gets its held tokens back, with neither BASE nor header.
    if (KindOf(token) == Kind::Eof)
        bodyStarted_ = true;
    if (!bodyStarted_) {
        held_.push_back(token);
        if (held_.size() >= kMostHeld)
            startBodyHere();
        return;
    }
    flushHeld();
    output_.push_back(token);
}

// A BASE with an HREF only has that address put in the link form. One without gets the page's
// address right after its name: "<BASE target=_top>" is cut at 5, before the blank.
Token HTMLStartOfBodyFilter::rewriteBase(Token token) {
    std::u16string_view text;
    if (!scheme_->TextOf(token, text))
        return token;
    if (FindTagAttribute(text, u"HREF"))
        return rewriteLink(token, u"HREF");
    if (pageURL_.empty())
        return token;
    // After the element's name: "<BASE" and what follows it.
    size_t nameEnd = 1;
    while (nameEnd < text.size() && text[nameEnd] != u' ' && text[nameEnd] != u'\t' &&
           text[nameEnd] != u'\n' && text[nameEnd] != u'\r' && text[nameEnd] != u'>' &&
           text[nameEnd] != u'/')
        ++nameEnd;
    anchorFix_ = true;
    return retext(token, std::u16string(text.substr(0, nameEnd)) + u" HREF=\"" +
                             EscapeHTML(pageURL_) + u"\"" + std::u16string(text.substr(nameEnd)));
}

Token HTMLStartOfBodyFilter::rewriteLink(Token token, std::u16string_view attribute) {
    std::u16string_view text;
    if (linkForm_.IsEmpty() || !scheme_->TextOf(token, text))
        return token;
    std::u16string inForm = TagWithLinkInForm(text, attribute, linkForm_, *scheme_);
    return inForm.empty() ? token : retext(token, std::move(inForm));
}

// Only a value whose first character is '#' qualifies, so "y.html#z" stays. The proxy address is
// plain text and gets escaped, while the page's part is already markup.
Token HTMLStartOfBodyFilter::rewriteInPageAnchor(Token token) {
    std::u16string_view text;
    if (proxyURL_.empty() || !scheme_->TextOf(token, text))
        return token;
    auto href = FindTagAttribute(text, u"HREF");
    if (!href || !href->hasValue || href->valueEnd == href->valueStart ||
        text[href->valueStart] != u'#')
        return token;
    return retext(token, ReplaceAttributeValue(
                             text, *href, EscapeHTML(proxyURL_) + PageValueInQuotes(text, *href)));
}

Token HTMLStartOfBodyFilter::Produce() {
    while (output_.empty()) {
        Token token = source_->Produce();
        // Text in the head's leading part or in the body goes on as it is.
        if (!IsMarkupKind(token) && (headScan_ || bodyStarted_))
            return token;
        ParsedTag tag;
        const bool isTag = ParseTagToken(*scheme_, token, tag);
        if (isTag && tag.IsStart(u"BASE")) {
            // The page's own BASE settles the question: what was held goes out ahead of it, and
            // the flag set below keeps insertBase from adding a second one. The header stays
            // pending until IsBodyStart is met.
            flushHeld();
            token = rewriteBase(token);
            bodyStarted_ = true;
        } else if (isTag) {
            if (const std::u16string_view attribute = linkAttributeOf(tag); !attribute.empty())
                token = rewriteLink(token, attribute);
        }
        if (isTag)
            noteRawText(tag);
        // Comes before the token is emitted, so that the header stands in front of the tag that
        // starts the body.
        if (!headerHTML_.empty() && IsBodyStart(*scheme_, token)) {
            std::u16string header = std::move(headerHTML_);
            headerHTML_.clear();
            emitMarkupText(header);
        }
        if (isTag && anchorFix_ && tag.IsStart(u"A"))
            token = rewriteInPageAnchor(token);
        // In the body nothing is held back.
        if (bodyStarted_ && !headScan_ && output_.empty())
            return token;
        emitToken(token);
    }
    const Token token = output_.front();
    output_.pop_front();
    return token;
}
