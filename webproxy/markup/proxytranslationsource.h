#pragma once
// Hands a fetched page to the engine as source text, read in its charset.
// When asked to, it keeps what the engine has read until another stage of
// the chain takes it (the both-languages page reads the source again);
// otherwise nothing is kept. Plain text is handed over as an HTML page of
// text whose white space is kept. A body that ends before its announced length fails
// the read.

#include "webproxy/markup/charsetstate.h"
#include "webproxy/markup/proxytranslationsourceinterface.h"

#include "platform/com/dispatchof.h"
#include "platform/com/errorinfo.h"
#include "platform/engine/translationsource.h"

#include <condition_variable>
#include <mutex>
#include <string>

class HTTPMessage;

class ProxyTranslationSource
    : public DispatchObjectOf<ITranslationSource, IProxyTranslationSource, ISupportErrorInfo> {
public:
    // The charset the response declares is taken as known.
    enum Options { kKeepMirror = 1, kPlainText = 2 };

    ProxyTranslationSource(SimpleURLFetcher* fetcher, const HTTPMessage& response, int options);
    ProxyTranslationSource(PageByteSource* bytes, const HTTPMessage& response, int options);

    HRESULT ReadCharacters(BSTR* text) override;
    HRESULT GetMoreSrcText(BSTR* text) override;
    HRESULT NoMore() override;
    HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;

private:
    std::u16string nextBlock();

    std::mutex readLock_; // the reader
    std::mutex textLock_; // the mirror and what is known of the reading
    std::condition_variable changed_;
    CharsetState reader_;
    std::u16string mirror_;
    const bool keepMirror_;
    const bool plainText_;
    bool started_ = false;
    bool ended_ = false;
    bool noMore_ = false;
    bool readAll_ = false;
};
