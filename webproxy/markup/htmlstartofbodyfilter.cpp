#include "webproxy/markup/htmlstartofbodyfilter.h"

#include "webproxy/markup/characterreferences.h"
#include "webproxy/markup/tagattributes.h"
#include "webproxy/markup/tagtokens.h"

#include "framework/htmlescape.h"
#include "webproxy/server/privateurl.h"

namespace {

bool startsWithHttp(std::u16string_view text) {
    return text.size() >= 7 && SameNameNoCase(text.substr(0, 7), u"http://");
}

// "host[:port]" of an "http://" address.
std::u16string authorityOf(std::u16string_view url) {
    if (startsWithHttp(url))
        url.remove_prefix(7);
    return std::u16string(url.substr(0, url.find_first_of(u"/?#")));
}

// The address without "http://" up to the last "/" of its path (the host
// when it has no path).
std::u16string directoryOf(std::u16string_view url) {
    if (startsWithHttp(url))
        url.remove_prefix(7);
    url = url.substr(0, url.find_first_of(u"?#"));
    return std::u16string(url.substr(0, url.rfind(u'/')));
}

// Another scheme than http ("https:", "javascript:", "about:" ...): the
// proxy does not fetch such sources.
bool hasOtherScheme(std::u16string_view value) {
    size_t colon = value.find(u':');
    if (colon == std::u16string_view::npos || colon == 0)
        return false;
    for (size_t i = 0; i < colon; ++i) {
        char16_t c = value[i];
        bool schemeCharacter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                               (c >= u'0' && c <= u'9' && i > 0) || c == u'+' || c == u'-' ||
                               c == u'.';
        if (!schemeCharacter)
            return false;
    }
    return true;
}

} // namespace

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

void HTMLStartOfBodyFilter::insertBase() {
    if (pageURL_.empty())
        return;
    output_.push_back(MakeToken(Kind::Newline, u"\n"));
    output_.push_back(MakeTagToken(*scheme_, *ids_, *store_, Kind::MarkupTag,
                                   u"<BASE href=\"" + EscapeHTML(pageURL_) + u"\">"));
    output_.push_back(MakeToken(Kind::Newline, u"\n"));
    anchorFix_ = true;
}

void HTMLStartOfBodyFilter::emitMarkupText(const std::u16string& text) {
    if (text.empty())
        return;
    emitToken(MakeToken(Kind::Newline, u"\n"));
    emitToken(MakeTagToken(*scheme_, *ids_, *store_, Kind::MarkupTag, text));
    emitToken(MakeToken(Kind::Newline, u"\n"));
}

void HTMLStartOfBodyFilter::emitToken(Token token) {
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
    if (IsBodyStart(*scheme_, token)) {
        insertBase();
        bodyStarted_ = true;
    }
    if (KindOf(token) == Kind::Eof)
        bodyStarted_ = true;
    if (!bodyStarted_) {
        held_.push_back(token);
        return;
    }
    flushHeld();
    output_.push_back(token);
}

Token HTMLStartOfBodyFilter::rewriteBase(Token token) {
    if (pageURL_.empty())
        return token;
    std::u16string_view text;
    scheme_->TextOf(token, text);
    if (auto href = FindTagAttribute(text, u"HREF")) {
        // Later relative frame sources resolve against it.
        pageURL_ = DecodeCharacterReferences(href->Value(text), *scheme_);
        return token;
    }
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

const std::u16string& HTMLStartOfBodyFilter::framePrefix(FrameBase base) {
    if (!framePrefixes_ || framePrefixesURL_ != pageURL_) {
        const std::u16string start = u"http://" + linkPrefix_ + commandField_;
        std::u16string directory = directoryOf(pageURL_);
        if (directory.empty() || directory.back() != u'/')
            directory += u'/';
        framePrefixes_.emplace();
        (*framePrefixes_)[OwnAddress] = EscapeHTML(start);
        (*framePrefixes_)[SiteRoot] = EscapeHTML(start + authorityOf(pageURL_));
        (*framePrefixes_)[PageDirectory] = EscapeHTML(start + directory);
        framePrefixesURL_ = pageURL_;
    }
    return (*framePrefixes_)[base];
}

Token HTMLStartOfBodyFilter::rewriteFrameSource(Token token) {
    std::u16string_view text;
    if ((linkPrefix_.empty() && commandField_.empty()) || !scheme_->TextOf(token, text))
        return token;
    auto source = FindTagAttribute(text, u"SRC");
    if (!source || !source->hasValue || source->valueEnd == source->valueStart)
        return token;
    std::u16string value = PageValueInQuotes(text, *source);
    if (hasOtherScheme(value) && !startsWithHttp(value))
        return token;
    FrameBase base = PageDirectory;
    if (startsWithHttp(value) || value.rfind(u"//", 0) == 0) {
        // The page's own address, with any private fields of its host taken off.
        value = StripHostCommand(startsWithHttp(value) ? value : u"http:" + value).substr(7);
        base = OwnAddress;
    } else if (value[0] == u'/') {
        base = SiteRoot;
    }
    std::u16string rewritten = framePrefix(base) + value;
    return retext(token, ReplaceAttributeValue(text, *source, rewritten));
}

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
        if (isTag && (tag.IsStart(u"FRAME") || tag.IsStart(u"IFRAME"))) {
            token = rewriteFrameSource(token);
        } else if (isTag && tag.IsStart(u"BASE")) {
            flushHeld();
            token = rewriteBase(token);
            bodyStarted_ = true;
        }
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
