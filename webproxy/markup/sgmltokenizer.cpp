#include "webproxy/markup/sgmltokenizer.h"

#include <algorithm>

namespace {

// Room made for an atomic element's content before it is collected.
constexpr size_t kAtomicReserve = 8000;

bool isAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// What follows "<" makes browsers read a tag, an end tag, a comment or a
// declaration, which goes on to the page's end when nothing closes it.
bool opensMarkup(std::u16string_view text) {
    if (text.size() < 2)
        return false;
    const char16_t next = text[1];
    return isAsciiLetter(next) || next == u'!' || next == u'?' || (next == u'/' && text.size() > 2);
}

} // namespace

SGMLTokenizer::SGMLTokenizer(Producer* upstream, SGMLMarkupTags* scheme, TokenIdSource* ids,
                             TokenTextStore* store)
    : Filter(upstream, ids, store), SGMLFlexLexer(scheme), scheme_(scheme) {
    if (scheme_)
        scheme_->SetTextStore(store);
    // Its text comes in pieces of any length.
    if (upstream)
        upstream->HandOutTextRuns(true);
}

uint64_t SGMLTokenizer::OldestHeld() const {
    uint64_t oldest = OldestHeldUpstream();
    for (const auto& [position, token] : passThrough_)
        oldest = std::min(oldest, SerialOf(token));
    if (pendingAt_ < pending_.size())
        oldest = std::min(oldest, SerialOf(pendingToken_));
    return OldestAmong(output_, oldest);
}

void SGMLTokenizer::SetTextStore(TokenTextStore* store) {
    Producer::SetTextStore(store);
    if (scheme_)
        scheme_->SetTextStore(store);
}

size_t SGMLTokenizer::ReadInput(char16_t* buffer, size_t maximum) {
    if (pendingAt_ >= pending_.size()) {
        while (true) {
            if (upstreamEnded_)
                return 0;
            const Token token = PullUpstream();
            if (KindOf(token) == Kind::Eof) {
                upstreamEnded_ = true;
                return 0;
            }
            std::u16string_view text;
            if (KindOf(token) == Kind::Word && store_->GetText(token, text)) {
                if (text.empty())
                    continue;
                if (text.size() <= maximum) { // the common case: a character or a short text
                    std::copy(text.begin(), text.end(), buffer);
                    inputPosition_ += text.size();
                    return text.size();
                }
                pending_ = text; // the token is held while its text is read
                pendingToken_ = token;
                pendingAt_ = 0;
                break;
            }
            passThrough_.emplace_back(inputPosition_, token);
        }
    }
    const size_t count = std::min(maximum, pending_.size() - pendingAt_);
    std::copy_n(pending_.data() + pendingAt_, count, buffer);
    pendingAt_ += count;
    inputPosition_ += count;
    return count;
}

SGMLTokenizer::Item SGMLTokenizer::itemOf(int kind, std::u16string_view text) {
    Item item;
    if (kind != 0) {
        item.kind = uint8_t(kind);
        item.text.assign(text);
    }
    return item;
}

SGMLTokenizer::Items SGMLTokenizer::completeItem(Item scanned) {
    Items items{std::move(scanned), std::nullopt};
    Item& first = items.first;
    const uint8_t kind = first.kind;
    if (kind == Kind::CommentStart) {
        // One token for the whole comment.
        for (int scanned = kind; scanned != Kind::CommentEnd;) {
            std::u16string_view text;
            scanned = Scan(text);
            if (scanned == 0) {
                openAtEnd_ = true;
                break;
            }
            first.text += text;
        }
        first.kind = Kind::MarkupTag;
        return items;
    }
    if (kind != Kind::MarkupTag || !scheme_)
        return items;
    const TagProperties* properties = scheme_->FindTagProperties(first.text);
    if (!properties || !properties->treatAsEmpty || scheme_->IsEmpty(first.text))
        return items;
    // Nothing ends PLAINTEXT, not even its own end tag.
    const bool toTheEnd = properties == scheme_->FindTagPropertiesByName(u"PLAINTEXT");
    first.text.reserve(kAtomicReserve);
    while (true) {
        std::u16string_view text;
        const int scanned = Scan(text);
        if (scanned == 0) {
            openAtEnd_ = true;
            items.second = itemOf(scanned, text);
            return items;
        }
        if (!toTheEnd && scanned == Kind::MarkupEndTag &&
            scheme_->MatchesEndTag(first.text, text)) {
            items.second = itemOf(scanned, text);
            return items;
        }
        first.text += text;
    }
}

// A "<" that starts no tag takes the text after it up to a ">" as one tag
// (an end tag when "/" follows it); anything else on the way gives the
// characters back one by one. A value in quotes after "=" goes on, as
// browsers read it, to its closing quote, ">" and markup included; so
// does a tag that the scanner ended inside a single-quoted value.
void SGMLTokenizer::absorbLoneLessThan(Items& items) {
    Item& first = items.first;
    const bool lone = first.kind == Kind::Word && !first.text.empty() && first.text[0] == u'<';
    if (!lone && !(first.kind == Kind::MarkupTag && !items.second && State() == Initial &&
                   valueLeftOpen(first.text)))
        return;
    // What was taken so far, with the places of its items in it.
    collected_ = first.text;
    held_.assign(1, {first.kind, 0, first.text.size()});
    uint8_t kind = Kind::MarkupTag;
    QuotedValues quotes;
    quotes.Read(first.text);
    for (bool second = lone;; second = false) {
        std::u16string_view text;
        const int scanned = Scan(text);
        if (scanned == 0 && opensMarkup(collected_)) {
            first.kind = Kind::MarkupTag;
            first.text = collected_;
            first.leftOpen = true;
            openAtEnd_ = true;
            held_.clear();
            items.second.reset();
            return;
        }
        // In a value, markup is the value's text, unless it changed how
        // the scanner reads on.
        const bool inValue =
            quotes.InValue() && scanned != 0 && State() == Initial && scanned != Kind::CommentStart;
        if (!inValue && scanned != Kind::Word && (second || scanned != Kind::MarkupCharRef)) {
            Items next = completeItem(itemOf(scanned, text));
            emitHeld();
            items = std::move(next);
            return;
        }
        if (second && text == u"/")
            kind = Kind::MarkupEndTag;
        const size_t start = collected_.size();
        collected_ += text;
        // Markup in a value that closes the value may end the tag as well:
        // the tag then ends with it.
        const bool closes = quotes.Read(text) && !second;
        if (closes) {
            first.kind = kind;
            first.text = collected_;
            items.second.reset();
            return;
        }
        held_.push_back({uint8_t(scanned), start, text.size()});
    }
}

bool SGMLTokenizer::valueLeftOpen(std::u16string_view tag) {
    if (tag.find(u'\'') == std::u16string_view::npos)
        return false;
    QuotedValues quotes;
    quotes.Read(tag);
    return quotes.InValue();
}

bool SGMLTokenizer::QuotedValues::Read(std::u16string_view text) {
    bool ends = false;
    for (char16_t c : text) {
        if (quote_) {
            if (c == quote_)
                quote_ = 0;
        } else if (c == u'>') {
            ends = true;
            afterEquals_ = false;
        } else if (c == u'=') {
            afterEquals_ = true;
        } else if (afterEquals_ && (c == u'"' || c == u'\'')) {
            quote_ = c;
            afterEquals_ = false;
        } else if (!(afterEquals_ &&
                     (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'))) {
            afterEquals_ = false;
        }
    }
    return ends;
}

void SGMLTokenizer::emitHeld() {
    for (const HeldItem& item : held_) {
        releasePassThrough();
        if (item.length > 0)
            queue(item.kind, std::u16string_view(collected_).substr(item.start, item.length));
    }
    held_.clear();
}

bool SGMLTokenizer::releasePassThrough() {
    bool moved = false;
    while (!passThrough_.empty() && passThrough_.front().first <= outputPosition_) {
        output_.push_back(passThrough_.front().second);
        passThrough_.pop_front();
        moved = true;
    }
    return moved;
}

// Text, or the end of the page.
Token SGMLTokenizer::textToken(uint8_t kind, std::u16string_view text) {
    const Token token = ids_->NewToken(kind);
    if (kind != Kind::Eof) {
        store_->SetText(token, text);
        outputPosition_ += text.size();
    }
    return token;
}

// A markup token carries what the scheme says of its tag; a tag of a
// sentence-breaking element is followed by a TokenBreak.
Token SGMLTokenizer::tagToken(uint8_t kind, std::u16string_view text, const TagFacts& facts) {
    const Token token = ids_->NewToken(kind);
    store_->SetTag(token, text, facts);
    outputPosition_ += text.size();
    if (facts.properties && facts.properties->breaking)
        output_.push_back(ids_->NewToken(Kind::TokenBreak));
    return token;
}

void SGMLTokenizer::queue(const Item& item) {
    if (!item.leftOpen)
        return queue(item.kind, item.text);
    TagFacts notATag;
    notATag.state = TagFacts::NotATag;
    output_.push_back(tagToken(item.kind, item.text, notATag));
}

void SGMLTokenizer::queue(uint8_t kind, std::u16string_view text) {
    if (!IsMarkupKind(kind) || !scheme_) {
        output_.push_back(textToken(kind, text));
        return;
    }
    // The break goes after the tag.
    const size_t at = output_.size();
    const Token token = tagToken(kind, text, scheme_->FactsOf(text));
    output_.insert(output_.begin() + ptrdiff_t(at), token);
}

// Most items are a tag, an end tag, a reference or a character that needs
// nothing more (no comment, atomic element or lone "<" to collect, no token
// that came with the input to go first): their token is made from the
// scanner's text as it stands.
Token SGMLTokenizer::plainItemToken(int kind, std::u16string_view text) {
    const bool plain = (kind == Kind::Word && text[0] != u'<') || kind == Kind::MarkupEndTag ||
                       kind == Kind::MarkupCharRef ||
                       (kind == Kind::MarkupTag && State() != Atomic && !valueLeftOpen(text));
    if (!plain || (!passThrough_.empty() && passThrough_.front().first <= outputPosition_))
        return 0;
    if (kind == Kind::Word || !scheme_)
        return textToken(uint8_t(kind), text);
    // The scanner worked out the facts of most start tags already.
    TagFacts facts;
    if (kind != Kind::MarkupTag || !LookedUp(text, facts))
        facts = scheme_->FactsOf(text);
    return tagToken(uint8_t(kind), text, facts);
}

Token SGMLTokenizer::Produce() {
    while (output_.empty()) {
        if (releasePassThrough())
            break;
        if (textRuns_ && HasInput()) {
            // Tokens that came with the input go first; a run reaches up to
            // the next of them.
            if (releasePassThrough())
                break;
            const uint64_t limit =
                passThrough_.empty() ? UINT64_MAX : passThrough_.front().first - outputPosition_;
            const std::u16string_view run =
                ScanTextRun(size_t(std::min<uint64_t>(limit, SIZE_MAX)));
            if (!run.empty()) {
                const Token token = ids_->NewToken(Kind::Word);
                store_->SetText(token, run);
                outputPosition_ += run.size();
                return token;
            }
        }
        std::u16string_view text;
        const int kind = Scan(text);
        if (const Token token = plainItemToken(kind, text))
            return token;
        Items items = completeItem(itemOf(kind, text));
        absorbLoneLessThan(items);
        releasePassThrough();
        if (output_.empty() && !items.second && items.first.kind == Kind::Word) {
            // Most items: one character of text, handed out without queueing.
            return textToken(items.first.kind, items.first.text);
        }
        queue(items.first);
        if (items.second) {
            // Tokens that came inside an atomic element follow it, before
            // the end of the page too.
            releasePassThrough();
            queue(items.second->kind, items.second->text);
        }
    }
    const Token token = output_.front();
    output_.pop_front();
    return token;
}
