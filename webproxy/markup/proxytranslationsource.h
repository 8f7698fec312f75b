#pragma once
// Hands a fetched page to the engine as source text, read in its charset.
// When asked to, it keeps what the engine has read until another stage of
// the chain takes it (the both-languages page reads the source again);
// otherwise nothing is kept. The choices of the page's forms are given the
// values they send (OptionValueKeeper). Plain text is handed over as an
// HTML page of text whose white space is kept. A body that ends before its
// announced length fails the read.

#include "webproxy/markup/charsetstate.h"
#include "webproxy/markup/optionvaluekeeper.h"
#include "webproxy/markup/proxytranslationsourceinterface.h"

#include "platform/com/dispatchof.h"
#include "platform/com/errorinfo.h"
#include "platform/engine/translationsource.h"

#include <condition_variable>
#include <mutex>
#include <string>

class ConnectionStop;
class HTTPMessage;

class ProxyTranslationSource
    : public DispatchObjectOf<ITranslationSource, IProxyTranslationSource, ISupportErrorInfo> {
public:
    // The charset the response declares is taken as known.
    enum Options { kKeepMirror = 1, kPlainText = 2 };
    // Characters kept for the other reader before the engine waits for it.
    static constexpr size_t kMostMirrored = 256 * 1024;
    static constexpr int kMirrorWaitMilliseconds = 10000;

    ProxyTranslationSource(SimpleURLFetcher* fetcher, const HTTPMessage& response, int options);
    ProxyTranslationSource(PageByteSource* bytes, const HTTPMessage& response, int options);

    HRESULT ReadCharacters(BSTR* text) override;
    HRESULT GetMoreSrcText(BSTR* text) override;
    HRESULT NoMore() override;
    HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;

    // The connection lets go of the page: the engine's reads from now on
    // fail without touching it. Waits for a read under way, which the
    // connection's stop request ends.
    void Disconnect();

private:
    std::u16string nextBlock();

    // The stop of the connection the source was made on: the engine reads
    // on a thread of its own.
    ConnectionStop* const stop_;
    std::mutex readLock_; // the reader, and whether it is still there
    bool disconnected_ = false;
    std::mutex textLock_; // the mirror and what is known of the reading
    std::condition_variable changed_;
    CharsetState reader_;
    OptionValueKeeper choices_;
    std::u16string mirror_;
    const bool keepMirror_;
    const bool plainText_;
    bool started_ = false;
    bool ended_ = false;
    bool noMore_ = false;
    bool readAll_ = false;
};
