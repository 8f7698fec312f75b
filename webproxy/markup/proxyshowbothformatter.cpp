/*
 * Reads two token streams in step, the translation from source_ and the page's own tokens from
 * sourceTokenizer_, and queues the merged page in output_. Produce collects translated text up to
 * a breaking tag, then onBreak has syncSourceTo read the source up to the same tag. Blocks without
 * a match wait in heldSource_ and heldTranslated_; finishSome writes what is left once the
 * translation has ended. Tokens reach output_ through emit alone, which tracks whether the page is
 * in its body, a SELECT or raw text, and the FONT wrappers depend on that state.
 */
#include "webproxy/markup/proxyshowbothformatter.h"

#include "webproxy/markup/htmltagtranslator.h"
#include "webproxy/markup/markupschemeloader.h"
#include "webproxy/markup/tagtokens.h"
#include "webproxy/markup/translationengineinlinefilter.h"

#include <algorithm>

namespace {

bool whiteSpaceOnly(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
    });
}

} // namespace

ProxyShowBothFormatter::ProxyShowBothFormatter() : Filter(nullptr, nullptr, nullptr) {}

ProxyShowBothFormatter::~ProxyShowBothFormatter() = default;

void ProxyShowBothFormatter::SetTokenIdSource(TokenIdSource* ids) {
    Producer::SetTokenIdSource(ids);
    sourceProducer_.SetTokenIdSource(ids);
}

void ProxyShowBothFormatter::SetTextStore(TokenTextStore* store) {
    Producer::SetTextStore(store);
    // These facts were parsed under the previous store; if kept, a token of equal value would be
    // answered from them.
    facts_.fill(SeenTag{});
    sourceProducer_.SetTextStore(store);
}

void ProxyShowBothFormatter::ensureScheme() {
    // Runs once: the tokenizer is built with the ids_ and store_ of that moment, so both must be
    // set before the first Produce, and a target language set later has no effect.
    if (schemeLoaded_)
        return;
    MarkupSchemeLoader().Load(
        scheme_, targetLanguage_ == u"Japanese" ? "builtin://HTMLMarkupJ" : "builtin://HTMLMarkup",
        store_, nullptr);
    sourceTokenizer_ = std::make_unique<SGMLTokenizer>(&sourceProducer_, &scheme_, ids_, store_);
    sourceTokenizer_->HandOutTextRuns(true);
    schemeLoaded_ = true;
}

const ProxyShowBothFormatter::SeenTag& ProxyShowBothFormatter::factsOf(Token token) const {
    // The serial picks one of 64 places: 5 and 69 both fall on place 5, and the later token
    // overwrites the earlier. The reference is therefore good only until another token is looked
    // up. A failed parse is kept too, as parsed = false.
    SeenTag& facts = facts_[size_t(SerialOf(token)) % facts_.size()];
    if (facts.token != token) {
        facts = SeenTag{token};
        facts.parsed = ParseTagToken(scheme_, token, facts.tag);
    }
    return facts;
}

bool ProxyShowBothFormatter::isBreak(Token token) const {
    const SeenTag& facts = factsOf(token);
    return facts.parsed && facts.tag.properties && facts.tag.properties->breaking;
}

bool ProxyShowBothFormatter::isDontCopy(Token token) const {
    const SeenTag& facts = factsOf(token);
    return facts.parsed && facts.tag.properties && facts.tag.properties->dontCopy;
}

bool ProxyShowBothFormatter::sameBreak(Token a, Token b) const {
    // Attributes do not count: a P with an ALIGN matches a bare p, while the end tag of P matches
    // neither, being of another kind.
    if (KindOf(a) != KindOf(b) || !IsMarkupKind(a))
        return false;
    // Copied: both may want the same place of the table.
    const SeenTag factsA = factsOf(a);
    const SeenTag& factsB = factsOf(b);
    return factsA.parsed && factsB.parsed && factsA.tag.form == factsB.tag.form &&
           SameNameNoCase(factsA.tag.name, factsB.tag.name);
}

bool ProxyShowBothFormatter::isCharacterReference(Token token) const {
    const SeenTag& facts = factsOf(token);
    return facts.parsed && facts.tag.form == TagForm::CharacterReference;
}

bool ProxyShowBothFormatter::namedTag(Token token, std::u16string_view upperName) const {
    const SeenTag& facts = factsOf(token);
    return facts.parsed && facts.tag.form != TagForm::CharacterReference &&
           facts.tag.name.size() == upperName.size() && SameNameNoCase(facts.tag.name, upperName);
}

bool ProxyShowBothFormatter::hasVisibleText(const Run& run) const {
    for (Token token : run) {
        // Counts even if it stands for a space, since references are not decoded here.
        if (isCharacterReference(token))
            return true;
        const uint8_t kind = KindOf(token);
        if (!IsSentenceTextKind(kind) || kind == Kind::Newline || kind == Kind::Space ||
            kind == Kind::Tab)
            continue;
        std::u16string_view text;
        // A Word may hold nothing but white space, or nothing at all. One whose text the store
        // cannot give counts as visible.
        if (kind == Kind::Word && store_->GetText(token, text) && whiteSpaceOnly(text))
            continue;
        return true;
    }
    return false;
}

void ProxyShowBothFormatter::emit(Token token) {
    ensureScheme();
    // Never set back: from the first token that is not head content on, wrappers may be written.
    if (!bodyStarted_ && !IsHeadContent(scheme_, token))
        bodyStarted_ = true;
    // A SELECT can end without its end tag: a token that the scheme does not allow inside it also
    // puts the page outside the list.
    if (outsideSelect_) {
        if (KindOf(token) == Kind::MarkupTag && namedTag(token, u"SELECT"))
            outsideSelect_ = false;
    } else if ((KindOf(token) == Kind::MarkupEndTag && namedTag(token, u"SELECT")) ||
               !scheme_.CanContain(u"<SELECT>", token)) {
        outsideSelect_ = true;
    }
    const SeenTag& facts = factsOf(token);
    bool starts = false;
    if (facts.parsed && facts.tag.form != TagForm::CharacterReference) {
        // The first raw text element stays in force until its own end tag: inside XMP, a TITLE tag
        // changes nothing, because rawText_ is already taken and the names differ.
        const std::u16string_view rawText = RawTextElementOf(facts.tag, starts);
        if (starts && rawText_.empty())
            rawText_ = rawText;
        else if (!starts && rawText == rawText_)
            rawText_ = {};
    }
    // Tokens that write nothing (the tokenizer's breaks) leave the last
    // written one as it was.
    std::u16string_view text;
    if (store_->GetText(token, text))
        needsBreak_ = !(IsMarkupKind(token) && (namedTag(token, u"P") || namedTag(token, u"BR")));
    output_.push_back(token);
}

void ProxyShowBothFormatter::emitTranslationRun(Run& run) {
    for (Token token : run)
        if (isCharacterReference(token) || IsSentenceTextKind(KindOf(token)))
            emit(token);
    run.clear();
}

// The wrapper's own tags leave the page's SELECT list as it was.
void ProxyShowBothFormatter::beginFontWrapper() {
    if (!writesMarkup())
        return;
    const bool outsideSelect = outsideSelect_;
    // After a P or BR the translation already starts a new line, and inside a SELECT list no BR is
    // added.
    if (outsideSelect && needsBreak_)
        emit(MakeToken(Kind::MarkupTag, u"<BR>"));
    emit(MakeToken(Kind::MarkupTag, kTranslationFontTag));
    outsideSelect_ = outsideSelect;
}

void ProxyShowBothFormatter::endFontWrapper() {
    if (!writesMarkup())
        return;
    const bool outsideSelect = outsideSelect_;
    emit(MakeToken(Kind::MarkupEndTag, u"</FONT>"));
    outsideSelect_ = outsideSelect;
}

void ProxyShowBothFormatter::flushPending() {
    bool opened = false;
    // One wrapper spans all the runs and opens at the first with visible text. If there is none,
    // the runs go out bare and no empty FONT is left in the page.
    auto flushRun = [&](Run& run) {
        if (!opened && hasVisibleText(run)) {
            beginFontWrapper();
            opened = true;
        }
        emitTranslationRun(run);
    };
    // The ends of held translated blocks are not written: the source writes its own breaks, and a
    // second copy would change the page's tree.
    for (HeldBlock& block : heldTranslated_)
        flushRun(block.run);
    heldTranslated_.clear();
    flushRun(pendingTranslation_);
    if (opened)
        endFontWrapper();
}

void ProxyShowBothFormatter::emitSourceRun(Run& run) {
    for (Token token : run) {
        // Source breaks marked dontCopy were put in the run instead of ending a block, so they are
        // dropped here too.
        if (isDontCopy(token))
            continue;
        emit(HTMLTagTranslator::RemoveDontCopyAttributes(scheme_, *ids_, *store_, token));
    }
    run.clear();
}

void ProxyShowBothFormatter::flushSourceRuns() {
    for (HeldBlock& block : heldSource_) {
        emitSourceRun(block.run);
        emit(block.end);
    }
    heldSource_.clear();
    emitSourceRun(sourceRun_);
}

void ProxyShowBothFormatter::releaseHeldSourceUpTo(size_t i) {
    // The end of block i is left to onBreak, which writes the translation's equal tag after the
    // translations. With DIV and P held and i = 1, the order is run 0, DIV, run 1, the
    // translations, then P.
    for (size_t k = 0; k <= i; ++k) {
        emitSourceRun(heldSource_[k].run);
        if (k < i)
            emit(heldSource_[k].end);
    }
    heldSource_.erase(heldSource_.begin(), heldSource_.begin() + ptrdiff_t(i + 1));
    flushPending();
}

void ProxyShowBothFormatter::emitHeldTranslatedUpTo(size_t i) {
    // All the source read so far goes first, so a translation never precedes its source.
    // Translated blocks after i, and the pending one, stay for their own matches.
    flushSourceRuns();
    bool opened = false;
    for (size_t k = 0; k <= i; ++k) {
        if (!opened && hasVisibleText(heldTranslated_[k].run)) {
            beginFontWrapper();
            opened = true;
        }
        emitTranslationRun(heldTranslated_[k].run);
    }
    heldTranslated_.erase(heldTranslated_.begin(), heldTranslated_.begin() + ptrdiff_t(i + 1));
    if (opened)
        endFontWrapper();
}

Token ProxyShowBothFormatter::nextSourceToken() {
    return sourceTokenizer_->Produce();
}

bool ProxyShowBothFormatter::syncSourceTo(Token translatedEnd) {
    // Held source comes before anything still unread, so it is searched first, oldest block first.
    for (size_t i = 0; i < heldSource_.size(); ++i) {
        if (sameBreak(heldSource_[i].end, translatedEnd)) {
            releaseHeldSourceUpTo(i);
            return true;
        }
    }
    for (;;) {
        const Token token = nextSourceToken();
        // Nothing is left to match: the break is dropped, while its text stays in
        // pendingTranslation_ for a later flush.
        if (KindOf(token) == Kind::Eof)
            return false;
        if (!isBreak(token) || isDontCopy(token)) {
            sourceRun_.push_back(token);
            continue;
        }
        if (sameBreak(token, translatedEnd)) {
            emitSourceRun(sourceRun_);
            return true;
        }
        auto held =
            std::find_if(heldTranslated_.begin(), heldTranslated_.end(),
                         [&](const HeldBlock& block) { return sameBreak(token, block.end); });
        // The source has reached a break that the translation passed earlier. That block is
        // written and reading goes on, since translatedEnd is still unmatched.
        if (held != heldTranslated_.end()) {
            emitHeldTranslatedUpTo(size_t(held - heldTranslated_.begin()));
            emit(token);
            continue;
        }
        // Neither side matches, so both blocks are held. Say the translation ended at P and the
        // source at DIV: if the translation breaks at DIV next, the search above finds the held
        // source and both are written.
        heldTranslated_.push_back({translatedEnd, std::move(pendingTranslation_)});
        pendingTranslation_.clear();
        heldSource_.push_back({token, std::move(sourceRun_)});
        sourceRun_.clear();
        return false;
    }
}

void ProxyShowBothFormatter::onBreak(Token token) {
    if (syncSourceTo(token)) {
        flushPending();
        emit(token);
    } else if (heldCount() > kMostHeld) {
        // Blocks that never match are written as they stand.
        flushSourceRuns();
        flushPending();
    }
}

size_t ProxyShowBothFormatter::heldCount() const {
    size_t count = pendingTranslation_.size() + sourceRun_.size();
    for (const HeldBlock& block : heldSource_)
        count += block.run.size() + 1;
    for (const HeldBlock& block : heldTranslated_)
        count += block.run.size() + 1;
    return count;
}

// The source of a block whose translation grew past the bound, up to as
// many tokens or its next break (held for the translation's own), then
// the translation so far.
void ProxyShowBothFormatter::cutLongBlock() {
    for (size_t read = 0; read < kMostHeld; ++read) {
        const Token token = nextSourceToken();
        if (KindOf(token) == Kind::Eof)
            break;
        if (isBreak(token) && !isDontCopy(token)) {
            flushSourceRuns();
            // Held only after flushSourceRuns, which would have written it at once. The tag has to
            // follow the rest of the translation, and syncSourceTo finds it here when the
            // translation's own break comes.
            heldSource_.push_back({token, {}});
            flushPending();
            return;
        }
        sourceRun_.push_back(token);
    }
    flushSourceRuns();
    flushPending();
}

uint64_t ProxyShowBothFormatter::OldestHeld() const {
    // Takes the lowest serial over every place where a token waits, upstream and in the source
    // tokenizer included. A new queue or run of tokens must be added here.
    uint64_t oldest = OldestAmong(output_, OldestHeldUpstream());
    oldest = OldestAmong(pendingTranslation_, OldestAmong(sourceRun_, oldest));
    for (const auto* blocks : {&heldSource_, &heldTranslated_})
        for (const HeldBlock& block : *blocks)
            oldest = OldestAmong(block.run, std::min(oldest, SerialOf(block.end)));
    return sourceTokenizer_ ? std::min(oldest, sourceTokenizer_->OldestHeld()) : oldest;
}

// The end of the source that a browser would read together with what is
// written after it: its last markup when the page ended inside it, with
// the tokens without text after it, or a "</" that ends the page.
ProxyShowBothFormatter::Run ProxyShowBothFormatter::takeOpenEnd() {
    const bool open = sourceTokenizer_->EndedInOpenMarkup();
    std::u16string tail;
    for (size_t i = sourceRun_.size(); i-- > 0;) {
        std::u16string_view text;
        if (!store_->GetText(sourceRun_[i], text))
            continue;
        // In open markup, the last token with text must be that markup itself. Otherwise it must
        // be plain text, and the two characters may come as separate tokens: the tail is first "/"
        // and is compared only once the token before it is added.
        if (open ? !IsMarkupKind(sourceRun_[i]) || KindOf(sourceRun_[i]) == Kind::MarkupCharRef
                 : IsMarkupKind(sourceRun_[i]))
            return {};
        tail.insert(0, text);
        if (!open && tail.size() < 2)
            continue;
        if (!open && tail != u"</")
            return {};
        Run end(sourceRun_.begin() + ptrdiff_t(i), sourceRun_.end());
        sourceRun_.resize(i);
        return end;
    }
    return {};
}

// A translation that ends as the page does in "</" leaves it out: the
// page's own comes after the translation.
void ProxyShowBothFormatter::dropClosingSlash(Run& run) {
    std::u16string tail;
    for (size_t i = run.size(); i-- > 0;) {
        std::u16string_view text;
        if (!store_->GetText(run[i], text))
            continue;
        tail.insert(0, text);
        // One character decides nothing yet, so the token before it is added. A run ending in "."
        // and "/" gives "./" and stays whole.
        if (tail.size() < 2)
            continue;
        if (tail == u"</")
            run.resize(i);
        return;
    }
}

// The rest of the source after the translation's end, a bounded piece a
// call.
void ProxyShowBothFormatter::finishSome(Token end) {
    // With no translation left to match, breaks join the run like other tokens. When the count
    // runs out, the source so far is written and the translations keep waiting for the source's
    // end.
    for (size_t read = 0; read < kMostHeld; ++read) {
        const Token token = nextSourceToken();
        if (KindOf(token) == Kind::Eof) {
            // What follows markup left open would be read as part of it: the
            // last translations go before it.
            Run open = takeOpenEnd();
            if (!open.empty())
                dropClosingSlash(pendingTranslation_);
            flushSourceRuns();
            flushPending();
            emitSourceRun(open);
            // Queued last, and even for an empty page, so the loop in Produce is sure to stop.
            emit(end);
            return;
        }
        sourceRun_.push_back(token);
    }
    flushSourceRuns();
}

Token ProxyShowBothFormatter::Produce() {
    ensureScheme();
    // Many tokens are only held and queue nothing, so reading goes on until there is something to
    // hand out.
    while (output_.empty()) {
        if (KindOf(end_) == Kind::Eof) {
            finishSome(end_);
            continue;
        }
        const Token token = source_->Produce();
        const uint8_t kind = KindOf(token);
        // Only noted here: the next rounds write the remaining source through finishSome.
        if (kind == Kind::Eof)
            end_ = token;
        else if (isBreak(token) || kind == Kind::NoTranslate)
            onBreak(token);
        else if ((IsMarkupKind(token) && !isCharacterReference(token)) ||
                 kind == Kind::IgnoredEndOfSentence)
            continue;
        else if (pendingTranslation_.push_back(token); pendingTranslation_.size() >= kMostHeld)
            cutLongBlock();
    }
    const Token token = output_.front();
    output_.pop_front();
    return token;
}
