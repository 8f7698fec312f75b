#pragma once
// The engine-facing half of a translated page: the engine's output is fed
// into a chain that runs on a thread of its own (the filter thread), which
// tokenizes it again, puts the proxy's BASE, header and links in, and
// writes the page to the browser's socket. Engine errors of a job that
// still ended come after the page as a trailer.

#include "webproxy/markup/mutexstringproducer.h"
#include "webproxy/markup/pagethread.h"
#include "webproxy/markup/tokenidsource.h"
#include "webproxy/markup/tokentextstore.h"

#include "platform/com/comptr.h"
#include "platform/net/winsock.h"
#include "webproxy/server/pageform.h"

#include <mutex>
#include <string>

class SGMLMarkupTags;
class StopTranslationNotifier;

class ProxySinkWithFilterChain {
public:
    // `connection` is asked to stop the engine when the page cannot be
    // written; it may be null.
    ProxySinkWithFilterChain(IUnknown* engine, StopTranslationNotifier* connection);
    // Waits for the filter thread.
    virtual ~ProxySinkWithFilterChain();
    ProxySinkWithFilterChain(const ProxySinkWithFilterChain&) = delete;
    ProxySinkWithFilterChain& operator=(const ProxySinkWithFilterChain&) = delete;

    // Engine output; from any thread.
    virtual void WriteText(std::u16string_view text);
    // Starts the filter thread: the texts below are given before it.
    virtual void SetClientSocket(SOCKET socket);
    virtual void SetHeaderHTML(std::u16string text);
    virtual void SetPageURL(std::u16string text);
    virtual void SetProxyURL(std::u16string text);
    virtual void SetLinkForm(PageForm form);
    // No more engine output will come.
    virtual void EndOfText();
    virtual void WaitForFilterThread();
    virtual void SetErrorTrailer(std::u16string text);

    // The filter thread ended by a failure (the browser went away).
    bool FilterThreadFailed() const { return filterFailed_; }

protected:
    // Takes the tokenizer of the engine's output and gives what the
    // start-of-body filter reads; here the same. On the filter thread.
    virtual Producer* ExtendChain(Producer* tokenizer);
    // Starts the filter thread once a client socket is set.
    virtual void StartFilterThread();
    // Runs first on the filter thread.
    virtual void OnFilterThreadStart() {}
    // The engine's output held before WriteText waits for the filter thread.
    void SetMostHeldOutput(size_t characters) { producer_.SetMostHeld(characters); }

    TokenIdSource ids_;
    TokenTextStore store_;
    ComPtr<IUnknown> engine_;

private:
    void setText(std::u16string& field, std::u16string text);
    void runFilterChain();
    void pumpChain();
    void writeTrailer();

    std::mutex textsLock_;
    std::u16string headerHTML_;
    std::u16string pageURL_;
    std::u16string proxyURL_;
    PageForm linkForm_;
    std::u16string trailer_;
    SOCKET socket_ = INVALID_SOCKET;
    PageThread filterThread_;
    MutexStringProducer producer_;
    StopTranslationNotifier* connection_;
    bool filterFailed_ = false;
    // On the filter thread: the page ended inside markup a browser reads on
    // to its end, where the trailer would be read as part of it.
    bool endedInOpenMarkup_ = false;
};

// What a page with engine errors ends with: markup that closes what may be
// open, then the messages, one a line. A page that ends inside markup a
// browser reads on to its end gets none.
std::u16string ErrorTrailerHTML(const std::u16string& messages);
