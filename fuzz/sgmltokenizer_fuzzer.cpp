// Fuzzes the HTML scanner and tokenizer with page text: each byte is one
// character (bytes 0xF8 to 0xFF stand for characters beyond Latin-1:
// surrogates, CJK, a lone surrogate). The tokens' texts put together are the
// text, fed whole or in pieces the same tokens come out, and control tokens
// from upstream come out in order; text handed out in runs is the same
// stream with its Word tokens joined.

#include "fuzz/fuzzcheck.h"
#include "webproxy/markup/schemetesting.h"
#include "webproxy/markup/sgmltokenizer.h"
#include "webproxy/markup/tokenstreamtesting.h"

#include <string>
#include <vector>

namespace {

std::u16string textOf(const uint8_t* data, size_t size) {
    static const char16_t kWide[] = {0xD83D, 0xDE00, 0x65E5, 0x672C, 0x3000, 0xFEFF, 0xDC00, 0};
    std::u16string text;
    for (size_t i = 0; i < size; ++i)
        text += data[i] >= 0xF8 ? kWide[data[i] - 0xF8] : char16_t(data[i]);
    return text;
}

struct Run {
    std::vector<ProducedToken> tokens;
    std::u16string text; // of the text tokens, put together
    size_t controls = 0;
};

Run tokenize(const std::u16string& text, std::vector<size_t> sizes, bool withControls,
             bool runs = false) {
    TokenIdSource ids;
    TokenTextStore store;
    SGMLMarkupTags scheme;
    LoadBuiltinScheme(scheme, &store);
    TextPiecesProducer source(&ids, &store, text, std::move(sizes));
    if (withControls)
        for (size_t at = 0; at <= text.size(); at += 7)
            source.InsertControl(at, Kind::StopTranslating);
    SGMLTokenizer tokenizer(&source, &scheme, &ids, &store);
    tokenizer.HandOutTextRuns(runs);
    Run run;
    run.tokens = DrainTokens(tokenizer, store);
    for (const ProducedToken& token : run.tokens) {
        if (token.kind == Kind::StopTranslating) {
            ++run.controls;
            continue;
        }
        if (token.kind == Kind::TokenBreak)
            continue;
        FuzzCheck(!token.text.empty(), "every token but the controls has text");
        run.text += token.text;
    }
    return run;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 100000)
        return 0;
    const std::u16string text = textOf(data + 1, size - 1);
    const Run whole = tokenize(text, {}, false);
    FuzzCheck(whole.text == text, "no character is lost or changed");
    const Run pieces = tokenize(text, {1, size_t(data[0] % 13) + 1, 3}, false);
    FuzzCheck(pieces.tokens == whole.tokens, "pieces give the same tokens");
    const Run controlled = tokenize(text, {size_t(data[0] % 5) + 1}, true);
    FuzzCheck(controlled.text == text, "control tokens take no text");
    FuzzCheck(controlled.controls == text.size() / 7 + 1, "every control token comes out");
    const Run runs = tokenize(text, {size_t(data[0] % 5) + 1}, true, true);
    FuzzCheck(JoinWords(runs.tokens) == JoinWords(controlled.tokens), "runs change no token");
    return 0;
}
