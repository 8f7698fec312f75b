#pragma once
// For tests: a page's text through the HTML tokenizer and the stages a test
// puts after it, with the chain's id source, text store and markup scheme,
// and the text that comes out at the end.

#include "webproxy/markup/charsetstate.h"
#include "webproxy/markup/markupschemeloader.h"
#include "webproxy/markup/proxytranslationsource.h"
#include "webproxy/markup/sgmltokenizer.h"
#include "webproxy/markup/tokenstreamtesting.h"

#include "platform/com/combstr.h"
#include "webproxy/server/httpheadparser.h"
#include "webproxy/server/httpmessage.h"

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

class ChainOnText {
public:
    explicit ChainOnText(const std::u16string& page, std::vector<size_t> splits = {},
                         const std::string& schemeURL = "builtin://HTMLMarkup") {
        MarkupSchemeLoader().Load(scheme, schemeURL, &store, nullptr);
        text = std::make_unique<TextPiecesProducer>(&ids, &store, page, std::move(splits));
        tokenizer = std::make_unique<SGMLTokenizer>(text.get(), &scheme, &ids, &store);
    }

    // Every text that comes out of `last` up to the end of the stream.
    std::u16string Output(Producer& last) {
        std::u16string out;
        for (const ProducedToken& token : DrainTokens(last, store))
            out += token.text;
        return out;
    }

    TokenIdSource ids;
    TokenTextStore store;
    SGMLMarkupTags scheme;
    std::unique_ptr<TextPiecesProducer> text;
    std::unique_ptr<SGMLTokenizer> tokenizer;
};

// A body in memory, read in pieces of a few bytes.
class StringBytes : public PageByteSource {
public:
    explicit StringBytes(std::string bytes) : bytes_(std::move(bytes)) {}
    size_t Read(char* destination, size_t count) override {
        size_t n = std::min({count, bytes_.size() - at_, size_t(7)});
        std::copy_n(bytes_.data() + at_, n, destination);
        at_ += n;
        return n;
    }

private:
    std::string bytes_;
    size_t at_ = 0;
};

// A response head from its text, without the blank line.
inline HTTPMessage ResponseHead(const std::string& head) {
    HTTPMessage response;
    HTTPHeadParser parser(response, false);
    std::string text = head + "\r\n\r\n";
    parser.Feed(text.data(), text.size());
    return response;
}

// Everything the engine would read, to the empty end; a failing read ends
// it and gives its result.
inline std::u16string ReadAllSource(ProxyTranslationSource& source, HRESULT* failure = nullptr) {
    std::u16string text;
    for (;;) {
        ComBstr piece;
        HRESULT hr = source.ReadCharacters(piece.put());
        if (FAILED(hr)) {
            if (failure)
                *failure = hr;
            return text;
        }
        if (piece.length() == 0)
            return text;
        text += piece.view();
    }
}
