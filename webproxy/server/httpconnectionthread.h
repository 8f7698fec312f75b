#pragma once
// One browser connection: its own thread reads one request, answers it
// (from the network, the page cache, or the proxy's private pages, through
// the page pipeline when a page is translated) and closes the connection.

#include "platform/com/comptr.h"
#include "platform/com/dispatch.h"
#include "platform/net/winsock.h"
#include "webproxy/server/connectionstop.h"
#include "webproxy/server/errorpage.h"
#include "webproxy/server/httpmessage.h"
#include "webproxy/server/pageform.h"
#include "webproxy/server/simpleurlfetcher.h"
#include "webproxy/server/threadmanager.h"

#include <memory>
#include <mutex>
#include <string>

class SGMLMarkupTags;

// Limits of what a browser may send and how long it may take.
struct ConnectionLimits {
    // A browser that stops sending its request this long is gone.
    static constexpr DWORD kReceiveMilliseconds = 10000;
    static constexpr DWORD kSendMilliseconds = 60000;
    static constexpr size_t kMaxBodyBytes = 32 * 1024 * 1024;
    // Private fields in one host, and commands that name further commands.
    static constexpr int kMaxPrivateFields = 8;
    static constexpr int kMaxNestedCommands = 2;
    // How long a stopped connection waits for its engine to end the run.
    static constexpr DWORD kEngineStopGraceMilliseconds = 5000;
};

class HTTPConnectionThread : public StopTranslationNotifier, public zThreadBase {
public:
    // Takes over the socket and serves it on a new thread, which deletes
    // the object and closes the socket when done. False when the manager is
    // full, and the error number thrown when no thread can be started: the
    // socket then stays the caller's.
    // `received`: what the connection sent already, its head whole.
    static bool Start(SOCKET socket, std::shared_ptr<ThreadManager> manager,
                      std::string received = {});

    // A connection without a thread of its own, for calling its operations
    // directly; Start makes the ones that serve.
    HTTPConnectionThread(SOCKET socket, std::shared_ptr<ThreadManager> manager);
    ~HTTPConnectionThread() override;

    // Shuts the connection down (its owner closes it) or stops its engine job.
    void Stop() override;
    void NotifyStop() override;

    // Reads the request and answers it; every failure becomes an error page,
    // or, once the answer has begun, ends the connection abortively.
    void Serve();
    void Dispatch(HTTPMessage& request, const std::string& body, int depth = 0);

    // A translating command translates this response: HTML or plain text
    // of a host the settings do not exclude.
    bool ShouldTranslate(const HTTPMessage& request, const HTTPMessage& response);
    bool IsTranslatable(const HTTPMessage& request, const HTTPMessage& response) {
        return ShouldTranslate(request, response);
    }
    // The response as it came (head and body), then the connection closes.
    // Throws BrokenResponseException when fewer bytes came than the head
    // announced.
    void ServeResponseUnchanged(SimpleURLFetcher& fetcher, const HTTPMessage& request,
                                const HTTPMessage& response);
    void RelayResponse(SimpleURLFetcher& fetcher, const HTTPMessage& request,
                       const HTTPMessage& response) {
        ServeResponseUnchanged(fetcher, request, response);
    }

    // The proxy's own answers for "prxy|" and "vrcmd|" hosts.
    void ServePrivateResource(const HTTPMessage& request, const std::string& body);
    void ServeCommandBar(const HTTPMessage& request, const std::string& body);

    // Runs a translation job of the engine (whose reference the call takes)
    // and waits until the engine is done with it; the text the engine
    // logged meanwhile comes back. Throws ExceptionFromEngine.
    void RunEngine(IUnknown* engine, IDispatch* source, IDispatch* sink, std::u16string& errorText);
    void RunTranslation(IUnknown* engine, IDispatch* source, IDispatch* sink,
                        std::u16string& errorText) {
        RunEngine(engine, source, sink, errorText);
    }

    // The page pipeline's handlers.
    void ServeFullTranslation(SimpleURLFetcher& fetcher, const HTTPMessage& request,
                              const HTTPMessage& response);
    void ServeInterlinearPage(SimpleURLFetcher& fetcher, const HTTPMessage& request,
                              const HTTPMessage& response);
    void ServeHeadersAndAnchors(SimpleURLFetcher& fetcher, const HTTPMessage& request,
                                const HTTPMessage& response);
    void ServeUntranslatedPage(SimpleURLFetcher& fetcher, const HTTPMessage& request,
                               const HTTPMessage& response);
    void ServePassThrough(SimpleURLFetcher& fetcher, const HTTPMessage& request,
                          const std::string& body);

    // Closes the client socket and sets it to -1; throws SocketException
    // when closing fails. Handlers close the connection only this way.
    void CloseSocket();

    // The client socket; -1 once closed.
    SOCKET clientSocket = INVALID_SOCKET;
    HTTPMessage request;
    // The markup scheme of the pages this connection rewrites, loaded anew
    // for each page; empty until then.
    std::unique_ptr<SGMLMarkupTags> markupTags;
    // Set from the request's private fields (or the default pair).
    std::string enginePair;
    LONG engineNumber = 0;
    // The last pass-through response was HTML.
    bool lastPassThroughWasHTML = false;
    // The form the browser looks at the page in, and, when it asked under
    // one of the proxy's names, that name and port; empty when it asked
    // through the proxy for the page's own address.
    PageForm pageForm;
    std::string shownAuthority;

private:
    void Main();
    void readBody(const HTTPMessage& request, std::string& body);
    void answerFailure(ErrorFamily family, int status, const std::u16string& engineMessage = {},
                       const Unreached& unreached = {});
    // The page of a server (or upstream proxy) that could not be reached.
    void answerUnreached(const SimpleURLFetcher::ConnectException& failure);
    void abortConnection();
    // Reads what the request asks for from how it names the host: a page
    // through the proxy, a page under one of the proxy's names, or the
    // proxy's own address. Refuses any other Host.
    void addressRequest(HTTPMessage& request);
    void takeSiteName(HTTPMessage& request, const std::string& name, int port,
                      const std::string& path);
    // A page asked for at the proxy's own address goes to its own name.
    void redirectToOwnName(const HTTPMessage& request);
    void dispatchCommand(int code, HTTPMessage& request, const std::string& body, int depth);
    // The job stays after the run, so a late stop request still reaches it.
    void setJob(ComPtr<IDispatch> job, bool translating);
    void translationEnded();

    ConnectionStop stop_;
    // The engine's job, so that a stop request can reach it, and whether
    // the connection waits for it.
    ComPtr<IDispatch> engineJob_;
    bool translating_ = false;
    // The request came to the proxy's own address, which every page shown
    // without the proxy shares.
    bool atOwnAddress_ = false;
    // The request named a page at the proxy's own address: the private
    // host it named, "f|" left out.
    std::string pathFormHost_;
    // What the connection sent before its thread began.
    std::string received_;
    std::mutex socketLock_;
    std::mutex jobLock_;
};
