/*
 * Passes a token stream on and adds the translation an engine gives for the marked runs in it.
 * Produce pulls from upstream until its queue holds something: start and stop marks are swallowed,
 * other tokens are queued as they are, and text inside a run is also gathered in run_.
 * translateRun empties run_, asks the engine and puts the result at the back of the same queue, so
 * the original text stays in the page. The caller gets the queue one token at a time.
 */
#include "webproxy/markup/translationengineinlinefilter.h"

#include "webproxy/markup/characterreferences.h"
#include "webproxy/markup/tagtokens.h"

#include "framework/htmlescape.h"
#include "platform/com/combstr.h"
#include "platform/com/hresultexception.h"
#include "webproxy/server/engineinterfaces.h"

#include <algorithm>
#include <cstdio>

namespace {

// A run of these alone is not sent to the engine. 0xA0 is the no-break space and 0x3000 the
// ideographic space.
bool blank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == 0xA0 ||
           c == 0x3000;
}

std::u16string translateString(IUnknown* engine, const std::u16string& text) {
    EngineInterfaces interfaces(engine);
    ComBstr source(text);
    ComBstr translation;
    // Stays the result when the engine has none of the three interfaces, so that case throws as
    // well. The newest one present is used, and its failure does not lead to a try with an older
    // one.
    HRESULT hr = E_NOINTERFACE;
    if (interfaces.newest)
        hr = interfaces.newest->TranslateString(source.get(), translation.put());
    else if (interfaces.middle)
        hr = interfaces.middle->TranslateString(source.get(), translation.put());
    else if (interfaces.oldest)
        hr = interfaces.oldest->TranslateString(source.get(), translation.put());
    if (FAILED(hr))
        throw HResultException(hr);
    return std::u16string(translation.view());
}

} // namespace

TranslationEngineInlineFilter::TranslationEngineInlineFilter(Producer* upstream,
                                                             SGMLMarkupTags* scheme,
                                                             TokenIdSource* ids,
                                                             TokenTextStore* store,
                                                             IUnknown* engine)
    : Filter(upstream, ids, store), scheme_(scheme), engine_(engine) {}

void TranslationEngineInlineFilter::translateRun() {
    // Taken out first, so that the next run starts empty however this one ends. The clear is
    // needed because a moved-from string has no promised content.
    std::u16string text = std::move(run_);
    run_.clear();
    // Also true for an empty text, so a page that ends outside a run costs no engine call.
    if (std::all_of(text.begin(), text.end(), blank))
        return;
    std::u16string translation;
    // A failure must not end the page: the original tokens are queued by Produce in any case, so
    // returning early only leaves the translation out.
    try {
        translation = translateString(engine_.get(), text);
    } catch (const HResultException& e) {
        std::fprintf(stderr,
                     "Headings and anchors: the engine could not translate a run "
                     "(0x%08x); it stays untranslated.\n",
                     unsigned(e.hr()));
        return;
    } catch (...) {
        std::fprintf(stderr, "Headings and anchors: the engine could not translate a run; it "
                             "stays untranslated.\n");
        return;
    }
    // The head gets no font tag: inside a TITLE it would be shown as characters.
    if (inBody_)
        output_.push_back(MakeToken(Kind::MarkupTag, kTranslationFontTag));
    output_.push_back(MakeToken(Kind::Space, u" "));
    // The engine returns plain characters, so a < in the translation must be escaped or the
    // browser would read it as markup.
    output_.push_back(MakeToken(Kind::Word, EscapeHTML(translation)));
    if (inBody_)
        output_.push_back(MakeToken(Kind::MarkupEndTag, u"</FONT>"));
}

Token TranslationEngineInlineFilter::Produce() {
    while (output_.empty()) {
        const Token token = source_->Produce();
        switch (KindOf(token)) {
        case Kind::Eof:
            // A run still open at the end of the page is closed here, and its translation is
            // queued ahead of the Eof token.
            depth_ = 0;
            translateRun();
            output_.push_back(token);
            break;
        case Kind::StopTranslating:
            // Marks nest, and a stop without a start is ignored. For start, start, stop, stop the
            // depth goes 1, 2, 1, 0, and only the last stop sends the run.
            if (depth_ > 0 && --depth_ == 0)
                translateRun();
            break;
        case Kind::StartTranslating:
            ++depth_;
            break;
        default: {
            // Not set back: the first token that cannot stand in a head puts the rest of the page
            // in the body.
            if (!inBody_ && !IsHeadContent(*scheme_, token))
                inBody_ = true;
            const uint8_t kind = KindOf(token);
            if (depth_ > 0) {
                std::u16string_view text;
                if (kind == Kind::MarkupCharRef && scheme_->TextOf(token, text))
                    run_ += CharactersOfReference(text, *scheme_);
                else if (IsSentenceTextKind(kind) && kind != Kind::Newline && kind != Kind::Space &&
                         kind != Kind::Tab && store_->GetText(token, text))
                    run_ += text;
                // A run that never ends is translated in bounded pieces.
                if (run_.size() >= kLongestRun)
                    translateRun();
            }
            output_.push_back(token);
        }
        }
    }
    const Token token = output_.front();
    output_.pop_front();
    return token;
}
