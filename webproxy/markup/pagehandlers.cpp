// The page handlers of a connection: each turns one browser request into
// a redirect, the page as it came, or a rewritten page.

#include "webproxy/markup/pagehandlers.h"

#include "webproxy/markup/charsetstate.h"
#include "webproxy/markup/charsettable.h"
#include "webproxy/markup/htmlhandachain.h"
#include "webproxy/markup/htmlinserterchain.h"
#include "webproxy/markup/markupschemeloader.h"
#include "webproxy/markup/pagebody.h"
#include "webproxy/markup/pageresponsehead.h"
#include "webproxy/markup/proxytranslationsink.h"
#include "webproxy/markup/proxytranslationsource.h"
#include "webproxy/markup/proxytranssinkshowboth.h"
#include "webproxy/markup/socketterminalconsumer.h"
#include "webproxy/markup/translationengineowner.h"
#include "webproxy/markup/unicodesimpleurlfetcherproducer.h"

#include "framework/textconversions.h"
#include "webproxy/server/bufferedwritesocketwrapper.h"
#include "webproxy/server/commandbar.h"
#include "webproxy/server/httpconnectionthread.h"
#include "webproxy/server/httpproxyprefs.h"
#include "webproxy/server/proxyexceptions.h"
#include "webproxy/server/proxystrings.h"
#include "webproxy/server/simpleurlfetcher.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>

std::atomic<LONG> LastPageMode{0};

namespace {

constexpr LONG kUntranslatedMode = 'E';
constexpr LONG kTranslatedMode = 'J';
constexpr LONG kBothLanguagesMode = 'B';
constexpr LONG kHeadingsAndAnchorsMode = 0x486E41;
constexpr LONG kLastMode = 0x4C415354;
constexpr UINT kOutputCodePage = 65001;

std::u16string wide(const std::string& bytes) {
    return MultiByteToWideInCodePage(bytes, 1252);
}

std::u16string outputCharset() {
    std::u16string name;
    CodePageToCharsetName(kOutputCodePage, name);
    return name;
}

bool isPlainText(const HTTPMessage& response) {
    return EqualNoCase(MediaTypeOf(response), "text/plain");
}

// Pages that cannot be rewritten: a body in a coding (gzip ...) is no
// text, and answers without a body have nothing to rewrite.
bool passedOnAsItCame(const HTTPMessage& request, const HTTPMessage& response) {
    std::string coding = TrimRight(TrimLeft(response.GetHeader("content-encoding")));
    const std::string& status = response.GetStatusCode();
    return (!coding.empty() && !EqualNoCase(coding, "identity")) ||
           EqualNoCase(request.GetMethod(), "HEAD") || status == "204" || status == "304" ||
           status.rfind('1', 0) == 0;
}

const char* commandOfMode(LONG mode) {
    switch (mode) {
    case kTranslatedMode:
        return "TranslatePage|";
    case kBothLanguagesMode:
        return "TranslatePageInterlinear|";
    case kHeadingsAndAnchorsMode:
        return "TranslatePageHAndA|";
    default:
        return nullptr;
    }
}

bool isLoopbackName(const std::string& host) {
    return EqualNoCase(host, "localhost") || host.rfind("127.", 0) == 0;
}

// The request came to the proxy's own address (it named no web server of
// its own): its Host header names the proxy.
bool addressedToProxy(const HTTPMessage& request, SOCKET client) {
    std::string host = request.GetHeader("host");
    size_t colon = host.rfind(':');
    if (colon == std::string::npos)
        return false;
    std::u16string address = ProxyAddressOf(client);
    std::u16string port = address.substr(address.rfind(u':') + 1);
    return isLoopbackName(host.substr(0, colon)) && wide(host.substr(colon + 1)) == port;
}

// The address the browser shows a page at: through the proxy's own address
// when it asked there, else as it asked for it.
std::u16string shownURL(const HTTPMessage& request, SOCKET client) {
    if (addressedToProxy(request, client))
        return u"http://" + ProxyAddressOf(client) + u"/" + wide(request.GetURL());
    return u"http://" + wide(request.GetURL());
}

// Everything a handler makes for one page, in the order it is destroyed.
struct PageReader {
    PageReader(SimpleURLFetcher& fetcher, const HTTPMessage& response, SGMLMarkupTags& scheme)
        : reader(&fetcher), contentLength(ContentLengthOf(response)),
          source(&ids, &store, &reader, contentLength), scheme(scheme) {
        reader.TakeDeclaredCharset(response);
        MarkupSchemeLoader().Load(scheme, SchemeURLFromName("HTMLMarkup"), &store, nullptr);
    }

    // A body that ended before its announced length is not a whole page.
    void CheckWhole() const { CheckWholeBody(reader, contentLength); }

    TokenIdSource ids;
    TokenTextStore store;
    CharsetState reader;
    int64_t contentLength;
    UNICODESimpleURLFetcherProducer source;
    // The connection's.
    SGMLMarkupTags& scheme;
};

void giveTexts(HTMLStartOfBodyFilter& filter, const StartOfBodyTexts& texts) {
    filter.SetHeaderHTML(texts.headerHTML);
    filter.SetPageURL(texts.pageURL);
    filter.SetProxyURL(texts.proxyURL);
    filter.SetLinkPrefix(texts.linkPrefix);
    filter.SetCommandField(texts.commandField);
}

void pump(SOCKET client, Producer& chain, PageReader& page) {
    SocketTerminalConsumer consumer(client, &chain, &page.store);
    consumer.SetCodePage(kOutputCodePage);
    PumpToTheEnd(consumer, page.reader);
}

} // namespace

std::u16string MakeProxyHeaderHTML(const HTTPMessage& request) {
    std::string agent = request.GetHeader("user-agent");
    if (agent.find("MSIE") != std::string::npos)
        return {};
    return BuildCommandWindowScript(request.GetURL(), agent.find("Netscape6") != std::string::npos);
}

void StripCommandPrefix(std::u16string& text) {
    size_t at = text.find(u"f|");
    if (at != std::u16string::npos)
        text.erase(at, 2);
}

bool IsProxyDisabledInPrefs() {
    return !ProxyPrefs::ProxyEnabled();
}

std::string SchemeURLFromName(const std::string& name) {
    return "builtin://" + name;
}

std::u16string ProxyAddressOf(SOCKET client) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getsockname(client, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        address.sin_family != AF_INET)
        return u"127.0.0.1";
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return wide(std::string(text) + ":" + std::to_string(ntohs(address.sin_port)));
}

StartOfBodyTexts MakeStartOfBodyTexts(const HTTPMessage& request, SOCKET client,
                                      const std::u16string& headerHTML, bool withCommand) {
    StartOfBodyTexts texts;
    texts.headerHTML = headerHTML;
    const std::u16string prefix = wide(request.GetCommandPrefix());
    const std::u16string url = wide(request.GetURL());
    texts.pageURL = prefix.empty() ? url : u"http://" + url.substr(prefix.size());
    texts.proxyURL = shownURL(request, client);
    if (!IsProxyDisabledInPrefs()) {
        // Frames go through the proxy's own address: browsers take no
        // private fields in a host name.
        texts.linkPrefix = ProxyAddressOf(client) + u"/f|";
        if (withCommand) {
            texts.commandField = prefix;
            StripCommandPrefix(texts.commandField);
        }
    }
    return texts;
}

void ConfigureSinkChain(ProxySinkWithFilterChain& sink, SOCKET client, const HTTPMessage& request) {
    const StartOfBodyTexts texts =
        MakeStartOfBodyTexts(request, client, MakeProxyHeaderHTML(request), true);
    sink.SetHeaderHTML(texts.headerHTML);
    sink.SetPageURL(texts.pageURL);
    sink.SetProxyURL(texts.proxyURL);
    sink.SetLinkPrefix(texts.linkPrefix);
    sink.SetCommandField(texts.commandField);
    sink.SetClientSocket(client);
}

namespace {

// The translated-only and both-languages pages: the engine translates the
// whole page while the sink's filter thread writes it.
template <class Sink>
void serveThroughEngine(HTTPConnectionThread& connection, SimpleURLFetcher& fetcher,
                        const HTTPMessage& request, const HTTPMessage& response, LONG mode) {
    ComPtr<IDispatch> engine = TranslationEngineOwner::Acquire(connection.enginePair);
    LastPageMode = mode;
    const bool plainText = isPlainText(response);
    WriteResponseHead(connection.clientSocket, response, plainText ? "text/html" : "");
    const bool bothLanguages = mode == kBothLanguagesMode;
    int options = (bothLanguages ? ProxyTranslationSource::kKeepMirror : 0) |
                  (plainText ? ProxyTranslationSource::kPlainText : 0);
    ComPtr<ProxyTranslationSource> source =
        MakeComObject<ProxyTranslationSource>(&fetcher, response, options);
    ComPtr<Sink> sink = MakeComObject<Sink>(engine.get(), &connection);
    auto finish = [&] {
        sink->EndOfText();
        if (bothLanguages)
            source->NoMore();
        sink->WaitForFilterThread();
    };
    try {
        ConfigureSinkChain(*sink, connection.clientSocket, request);
        if constexpr (std::is_same_v<Sink, ProxyTransSinkShowBoth>)
            sink->HandOverSource(static_cast<ITranslationSource*>(source.get()));
        std::u16string errors;
        connection.RunTranslation(engine.detach(), static_cast<ITranslationSource*>(source.get()),
                                  static_cast<ITranslationSink*>(sink.get()), errors);
        if (!errors.empty())
            sink->SetErrorTrailer(errors);
        finish();
    } catch (...) {
        finish();
        throw;
    }
    // The browser went away: the page it has is not whole.
    if (sink->FilterThreadFailed())
        throw SocketException(WSAECONNABORTED);
    connection.CloseSocket();
}

} // namespace

void HTTPConnectionThread::ServeFullTranslation(SimpleURLFetcher& fetcher,
                                                const HTTPMessage& request,
                                                const HTTPMessage& response) {
    if (passedOnAsItCame(request, response))
        return RelayResponse(fetcher, request, response);
    serveThroughEngine<ProxyTranslationSink>(*this, fetcher, request, response, kTranslatedMode);
}

void HTTPConnectionThread::ServeInterlinearPage(SimpleURLFetcher& fetcher,
                                                const HTTPMessage& request,
                                                const HTTPMessage& response) {
    if (passedOnAsItCame(request, response))
        return RelayResponse(fetcher, request, response);
    serveThroughEngine<ProxyTransSinkShowBoth>(*this, fetcher, request, response,
                                               kBothLanguagesMode);
}

void HTTPConnectionThread::ServeHeadersAndAnchors(SimpleURLFetcher& fetcher,
                                                  const HTTPMessage& request,
                                                  const HTTPMessage& response) {
    // Plain text has no headings or anchors, and is no HTML to rewrite.
    if (isPlainText(response) || passedOnAsItCame(request, response))
        return RelayResponse(fetcher, request, response);
    ComPtr<IDispatch> engine = TranslationEngineOwner::Acquire(enginePair);
    LastPageMode = kHeadingsAndAnchorsMode;
    WriteResponseHead(clientSocket, response);
    const std::u16string header = MakeProxyHeaderHTML(request);
    {
        PageReader page(fetcher, response, *markupTags);
        HTMLHandAChain chain(&page.source, &page.scheme, &page.ids, &page.store, engine.get(),
                             outputCharset());
        StartOfBodyTexts texts = MakeStartOfBodyTexts(request, clientSocket, header, true);
        giveTexts(chain.StartOfBody(), texts);
        pump(clientSocket, chain, page);
        page.CheckWhole();
    }
    CloseSocket();
}

void HTTPConnectionThread::ServeUntranslatedPage(SimpleURLFetcher& fetcher,
                                                 const HTTPMessage& request,
                                                 const HTTPMessage& response) {
    const bool isHTML = response.GetHeader("content-type") == "text/html";
    if (isHTML)
        LastPageMode = kUntranslatedMode;
    fetcher.NoteAnswered(response.GetStatusCode() == "200" && lastPassThroughWasHTML);
    const bool rewritable = IsTranslatable(request, response) && !isPlainText(response) &&
                            !passedOnAsItCame(request, response);
    if (!rewritable || request.GetHeader("user-agent").find("MSIE") != std::string::npos)
        return RelayResponse(fetcher, request, response);
    WriteResponseHead(clientSocket, response);
    {
        PageReader page(fetcher, response, *markupTags);
        HTMLInserterChain chain(&page.source, &page.scheme, &page.ids, &page.store,
                                outputCharset());
        giveTexts(chain.StartOfBody(),
                  MakeStartOfBodyTexts(request, clientSocket, MakeProxyHeaderHTML(request), false));
        pump(clientSocket, chain, page);
        page.CheckWhole();
    }
    CloseSocket();
}

void HTTPConnectionThread::ServePassThrough(SimpleURLFetcher& fetcher, const HTTPMessage& request,
                                            const std::string&) {
    HTTPMessage response;
    response.ReadFromFetcher(fetcher);
    lastPassThroughWasHTML = response.GetHeader("content-type") == "text/html";
    LONG wanted = ProxyPrefs::InitialPageTranslation();
    if (wanted == kLastMode)
        wanted = LastPageMode;
    const char* command = commandOfMode(wanted);
    if (!lastPassThroughWasHTML || !command)
        return ServeUntranslatedPage(fetcher, request, response);
    fetcher.NoteAnswered(response.GetStatusCode() == "200");
    BufferedWriteSocketWrapper writer(clientSocket);
    writer.Write("HTTP/1.0 302 Moved Temporarily\r\n");
    // Through the proxy's own address: browsers take no private fields in a
    // host name.
    std::string location = WideToMultiByteInCodePage(ProxyAddressOf(clientSocket), 1252) + "/" +
                           command + request.GetRawHost();
    if (request.port != 80)
        location += ":" + std::to_string(request.port);
    writer.WriteHeader("location", "http://" + location + request.GetPath());
    writer.Write("\r\n\r\n");
    writer.Flush();
    CloseSocket();
}
