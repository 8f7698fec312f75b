#pragma once
// The both-languages page: merges the engine's translated page with the
// page's own source, block by block. Each block of the source is written
// with all its markup, then its translation in brown without the
// translation's inline markup, then the tag that ends the block (inside an
// element a browser reads as text, such as TITLE or XMP, the translation
// is written as text alone). Blocks
// end at the sentence-breaking tags of the markup scheme, matched between
// the two streams by tag name and kind; blocks that do not match in order
// are held until a later match or the end of the page. What is held stays
// bounded: a block longer than kMostHeld tokens is cut, its source so far
// written before its translation so far, and held blocks past that many
// tokens are written as they stand.

#include "webproxy/markup/markuptags.h"
#include "webproxy/markup/proxysourceproducer.h"
#include "webproxy/markup/sgmltokenizer.h"
#include "webproxy/markup/tagtokens.h"
#include "webproxy/markup/tokenstream.h"

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class ProxyShowBothFormatter : public Filter {
public:
    ProxyShowBothFormatter();
    ~ProxyShowBothFormatter() override;

    void SetTokenIdSource(TokenIdSource* ids) override;
    void SetTextStore(TokenTextStore* store) override;
    // "Japanese" loads the scheme made for Japanese pages.
    void SetTargetLanguage(std::u16string language) { targetLanguage_ = std::move(language); }
    ProxySourceProducer& SourceProducer() { return sourceProducer_; }

    Token Produce() override;
    uint64_t OldestHeld() const override;

    static constexpr size_t kMostHeld = 16384;

private:
    using Run = std::vector<Token>;
    struct HeldBlock {
        Token end;
        Run run;
    };

    // What the scheme says of a token, asked for again and again as blocks
    // are matched: kept for the tokens seen last.
    struct SeenTag {
        Token token = 0; // none
        bool parsed = false;
        ParsedTag tag;
    };
    const SeenTag& factsOf(Token token) const;

    void ensureScheme();
    bool isBreak(Token token) const;
    bool isDontCopy(Token token) const;
    bool sameBreak(Token a, Token b) const;
    bool isCharacterReference(Token token) const;
    bool hasVisibleText(const Run& run) const;
    bool namedTag(Token token, std::u16string_view upperName) const;
    Token nextSourceToken();

    void emit(Token token);
    void emitTranslationRun(Run& run);
    // Markup of the wrapper reads as markup here: in the body, outside an
    // element whose content a browser reads as text.
    bool writesMarkup() const { return bodyStarted_ && rawText_.empty(); }
    void beginFontWrapper();
    void endFontWrapper();
    void flushPending();
    void emitSourceRun(Run& run);
    void flushSourceRuns();
    void releaseHeldSourceUpTo(size_t i);
    void emitHeldTranslatedUpTo(size_t i);
    bool syncSourceTo(Token translatedEnd);
    void onBreak(Token token);
    Run takeOpenEnd();
    void dropClosingSlash(Run& run);
    void finishSome(Token end);
    size_t heldCount() const;
    void cutLongBlock();

    SGMLMarkupTags scheme_;
    bool schemeLoaded_ = false;
    std::u16string targetLanguage_;
    ProxySourceProducer sourceProducer_;
    std::unique_ptr<SGMLTokenizer> sourceTokenizer_;
    bool bodyStarted_ = false;
    bool outsideSelect_ = true;
    // The element read as text that the page is in, none when empty.
    std::u16string_view rawText_;
    bool needsBreak_ = true;
    std::deque<Token> output_;
    Token end_ = kEmptyTokenSlot; // the translation's end, once it has come
    Run pendingTranslation_;
    Run sourceRun_;
    std::vector<HeldBlock> heldSource_;
    std::vector<HeldBlock> heldTranslated_;
    mutable std::array<SeenTag, 64> facts_;
};
