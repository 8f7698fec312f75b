#pragma once
// Sends the text of each marked run (between StartTranslating and
// StopTranslating, or the end of the page) to the engine and puts the
// translation after it: in brown after a blank in the body, after a blank
// alone in the head. Character references reach the engine as the
// characters they stand for; the translation is written as text. An engine
// that fails leaves the run untranslated and is logged.

#include "webproxy/markup/markuptags.h"
#include "webproxy/markup/tokenstream.h"

#include "platform/com/comptr.h"

#include <deque>
#include <string>

class TranslationEngineInlineFilter : public Filter {
public:
    TranslationEngineInlineFilter(Producer* upstream, SGMLMarkupTags* scheme, TokenIdSource* ids,
                                  TokenTextStore* store, IUnknown* engine);

    Token Produce() override;
    uint64_t OldestHeld() const override { return OldestAmong(output_, OldestHeldUpstream()); }

private:
    static constexpr size_t kLongestRun = 16384;

    void translateRun();

    SGMLMarkupTags* scheme_;
    ComPtr<IUnknown> engine_;
    bool inBody_ = false;
    int depth_ = 0;
    std::u16string run_;
    std::deque<Token> output_;
};

// The brown of translations the pipeline adds to a page.
inline constexpr char16_t kTranslationFontTag[] = u"<FONT COLOR=\"#803030\">";
