// The page handlers of a connection: each turns one browser request into
// a redirect, the page as it came, or a rewritten page.

#include "webproxy/markup/pagehandlers.h"

#include "webproxy/markup/charsetstate.h"
#include "webproxy/markup/charsettable.h"
#include "webproxy/markup/htmlhandachain.h"
#include "webproxy/markup/htmlinserterchain.h"
#include "webproxy/markup/htmlstartofbodyfilter.h"
#include "webproxy/markup/markupschemeloader.h"
#include "webproxy/markup/pagebodycut.h"
#include "webproxy/markup/pageresponsehead.h"
#include "webproxy/markup/pagetailrelay.h"
#include "webproxy/markup/proxytranslationsink.h"
#include "webproxy/markup/proxytranslationsource.h"
#include "webproxy/markup/proxytranssinkshowboth.h"
#include "webproxy/markup/responsebody.h"
#include "webproxy/markup/socketterminalconsumer.h"
#include "webproxy/markup/translationengineowner.h"
#include "webproxy/markup/unicodesimpleurlfetcherproducer.h"

#include "framework/textconversions.h"
#include "webproxy/server/bufferedwritesocketwrapper.h"
#include "webproxy/server/commandbar.h"
#include "webproxy/server/httpconnectionthread.h"
#include "webproxy/server/httpproxyprefs.h"
#include "webproxy/server/pagecache.h"
#include "webproxy/server/pagemodes.h"
#include "webproxy/server/proxyexceptions.h"
#include "webproxy/server/proxystrings.h"
#include "webproxy/server/simpleurlfetcher.h"

#include <cstdlib>

std::atomic<LONG> LastPageMode{0};

namespace {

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
    return response.GetMediaType() == "text/plain";
}

// Pages that cannot be rewritten: a body in a coding not undone here (br
// ...) is no text, and answers without a body have nothing to rewrite.
bool passedOnAsItCame(const HTTPMessage& request, const HTTPMessage& response) {
    const std::string& status = response.GetStatusCode();
    return !ResponseBody::CanDecode(response) || EqualNoCase(request.GetMethod(), "HEAD") ||
           status == "204" || status == "304" || status.rfind('1', 0) == 0;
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

// The address the browser shows a page at: under the proxy's name it
// asked there, else the address as it asked for it.
std::u16string shownURL(const HTTPConnectionThread& connection, const HTTPMessage& request) {
    if (!connection.shownAuthority.empty())
        return wide("http://" + connection.shownAuthority + request.GetPath());
    return u"http://" + wide(request.GetURL());
}

// Everything a handler makes for one page, in the order it is destroyed.
struct PageReader {
    PageReader(SimpleURLFetcher& fetcher, const HTTPMessage& response, SGMLMarkupTags& scheme)
        : PageReader(std::make_unique<ResponseBody>(&fetcher, response), response, scheme) {}
    PageReader(std::unique_ptr<PageByteSource> body, const HTTPMessage& response,
               SGMLMarkupTags& scheme)
        : reader(std::move(body)), source(&ids, &store, &reader, -1), scheme(scheme) {
        reader.TakeDeclaredCharset(response);
        MarkupSchemeLoader().Load(scheme, SchemeURLFromName("HTMLMarkup"), &store, nullptr);
    }

    TokenIdSource ids;
    TokenTextStore store;
    CharsetState reader;
    UNICODESimpleURLFetcherProducer source;
    // The connection's.
    SGMLMarkupTags& scheme;
};

void giveTexts(HTMLStartOfBodyFilter& filter, const StartOfBodyTexts& texts) {
    filter.SetHeaderHTML(texts.headerHTML);
    filter.SetPageURL(texts.pageURL);
    filter.SetProxyURL(texts.proxyURL);
    filter.SetLinkForm(texts.linkForm);
}

void pump(SOCKET client, Producer& chain, PageReader& page) {
    SocketTerminalConsumer consumer(client, &chain, &page.store);
    consumer.SetCodePage(kOutputCodePage);
    PumpToTheEnd(consumer, page.reader);
}

// Bytes handed out by another source, which outlives it.
class BorrowedBytes : public PageByteSource {
public:
    explicit BorrowedBytes(PageByteSource& bytes) : bytes_(bytes) {}
    size_t Read(char* destination, size_t count) override {
        return bytes_.Read(destination, count);
    }
    bool MayWait() override { return bytes_.MayWait(); }

private:
    PageByteSource& bytes_;
};

// A page's start tags that lead somewhere, with their links kept in the form.
LinkTagRewriter linksInForm(const PageForm& form, const SGMLMarkupTags& scheme) {
    if (form.IsEmpty())
        return nullptr;
    return [&form, &scheme](std::string_view tag, const std::string& name) {
        const std::u16string_view attribute = LinkAttributeOf(wide(name));
        if (attribute.empty())
            return std::string();
        const std::u16string text = MultiByteToWideInCodePage(std::string(tag), kOutputCodePage);
        const std::u16string inForm = TagWithLinkInForm(text, attribute, form, scheme);
        return inForm.empty() ? std::string() : WideToMultiByteInCodePage(inForm, kOutputCodePage);
    };
}

// The untranslated page with the proxy's texts. Only tokens up to the
// body's start and META elements are rewritten here (no BASE): the rest of
// a page whose charset is UTF-8, or that is 7-bit so far, goes to the
// browser as it came, but for the links of a page in a form, and what is
// left where that stops goes through a chain of its own.
void sendUntranslated(SOCKET client, SimpleURLFetcher& fetcher, const HTTPMessage& response,
                      SGMLMarkupTags& scheme, StartOfBodyTexts texts) {
    UINT declared = 0;
    ResponseBody body(&fetcher, response);
    // A page of the cache has a BASE put in, after which in-page anchors change.
    const bool cuttable = texts.pageURL.empty();
    PageBodyCut cut(&body, DetectCharsetOfResponse(response, declared));
    PageByteSource& head = cuttable ? static_cast<PageByteSource&>(cut) : body;
    UINT codePage = 0;
    bool told = false;
    {
        PageReader page(std::make_unique<BorrowedBytes>(head), response, scheme);
        HTMLInserterChain chain(&page.source, &page.scheme, &page.ids, &page.store,
                                outputCharset());
        giveTexts(chain.StartOfBody(), texts);
        pump(client, chain, page);
        texts.headerHTML = chain.StartOfBody().HeaderHTML();
        told = page.reader.CodePageTold();
        if (told)
            codePage = page.reader.CodePage();
    }
    if (!cuttable || !cut.FoundCut())
        return;
    cut.PassRest();
    if (texts.headerHTML.empty() &&
        (codePage == kOutputCodePage || (!told && cut.HeadIsSevenBit())) &&
        RelayPageTail(client, cut, codePage != kOutputCodePage,
                      linksInForm(texts.linkForm, scheme)))
        return;
    PageReader page(std::make_unique<BorrowedBytes>(cut), response, scheme);
    if (told) {
        page.reader.SetCodePage(codePage);
        page.reader.UseDetectedCodePage();
    }
    HTMLInserterChain chain(&page.source, &page.scheme, &page.ids, &page.store, outputCharset());
    giveTexts(chain.StartOfBody(), texts);
    pump(client, chain, page);
}

} // namespace

std::u16string MakeProxyHeaderHTML(const HTTPConnectionThread& connection,
                                   const HTTPMessage& request) {
    std::string agent = request.GetHeader("user-agent");
    if (agent.find("MSIE") != std::string::npos)
        return {};
    return BuildCommandWindowScript(request.GetURL(), agent.find("Netscape6") != std::string::npos,
                                    LocalPortOf(connection.clientSocket));
}

std::string SchemeURLFromName(const std::string& name) {
    return "builtin://" + name;
}

StartOfBodyTexts MakeStartOfBodyTexts(const HTTPConnectionThread& connection,
                                      const HTTPMessage& request,
                                      const std::u16string& headerHTML) {
    StartOfBodyTexts texts;
    texts.headerHTML = headerHTML;
    texts.proxyURL = shownURL(connection, request);
    texts.linkForm = connection.pageForm;
    // A page of the cache is shown under its cache name; its links lead to
    // its site, in the form.
    const std::string url = "http://" + request.GetURL();
    if (!connection.pageForm.IsEmpty() && IsPageCacheURL(wide(url)))
        texts.pageURL = wide(connection.pageForm.AddressOf(url));
    return texts;
}

void ConfigureSinkChain(ProxySinkWithFilterChain& sink, const HTTPConnectionThread& connection,
                        const HTTPMessage& request) {
    const StartOfBodyTexts texts =
        MakeStartOfBodyTexts(connection, request, MakeProxyHeaderHTML(connection, request));
    sink.SetHeaderHTML(texts.headerHTML);
    sink.SetPageURL(texts.pageURL);
    sink.SetProxyURL(texts.proxyURL);
    sink.SetLinkForm(texts.linkForm);
    sink.SetClientSocket(connection.clientSocket);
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
    WriteResponseHead(connection.clientSocket, response, connection.pageForm,
                      plainText ? "text/html" : "");
    const bool bothLanguages = mode == kBothLanguagesMode;
    int options = (bothLanguages ? ProxyTranslationSource::kKeepMirror : 0) |
                  (plainText ? ProxyTranslationSource::kPlainText : 0);
    ComPtr<ProxyTranslationSource> source =
        MakeComObject<ProxyTranslationSource>(&fetcher, response, options);
    ComPtr<Sink> sink = MakeComObject<Sink>(engine.get(), &connection);
    // An engine that has not said Done by now may still read: not the page,
    // which goes with this connection.
    auto finish = [&] {
        source->Disconnect();
        sink->EndOfText();
        if (bothLanguages)
            source->NoMore();
        sink->WaitForFilterThread();
    };
    try {
        ConfigureSinkChain(*sink, connection, request);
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
    WriteResponseHead(clientSocket, response, pageForm);
    const std::u16string header = MakeProxyHeaderHTML(*this, request);
    {
        PageReader page(fetcher, response, *markupTags);
        HTMLHandAChain chain(&page.source, &page.scheme, &page.ids, &page.store, engine.get(),
                             outputCharset());
        giveTexts(chain.StartOfBody(), MakeStartOfBodyTexts(*this, request, header));
        pump(clientSocket, chain, page);
    }
    CloseSocket();
}

void HTTPConnectionThread::ServeUntranslatedPage(SimpleURLFetcher& fetcher,
                                                 const HTTPMessage& request,
                                                 const HTTPMessage& response) {
    const bool isHTML = response.IsBareMediaType("text/html");
    if (isHTML)
        LastPageMode = kUntranslatedMode;
    fetcher.NoteAnswered(response.GetStatusCode() == "200" && lastPassThroughWasHTML);
    const bool rewritable = IsTranslatable(request, response) && !isPlainText(response) &&
                            !passedOnAsItCame(request, response);
    if (!rewritable || request.GetHeader("user-agent").find("MSIE") != std::string::npos)
        return RelayResponse(fetcher, request, response);
    WriteResponseHead(clientSocket, response, pageForm);
    sendUntranslated(clientSocket, fetcher, response, *markupTags,
                     MakeStartOfBodyTexts(*this, request, MakeProxyHeaderHTML(*this, request)));
    CloseSocket();
}

void HTTPConnectionThread::ServePassThrough(SimpleURLFetcher& fetcher, const HTTPMessage& request,
                                            const std::string&) {
    HTTPMessage response;
    response.ReadFromFetcher(fetcher);
    lastPassThroughWasHTML = response.IsBareMediaType("text/html");
    LONG wanted = ProxyPrefs::InitialPageTranslation();
    if (wanted == kLastMode)
        wanted = LastPageMode;
    const char* command = commandOfMode(wanted);
    if (!lastPassThroughWasHTML || !command)
        return ServeUntranslatedPage(fetcher, request, response);
    // To the page's own name in that form, at the port the browser reached.
    const std::string page = "http://" + request.GetURL();
    const std::string location = PageForm(command, LocalPortOf(clientSocket)).AddressOf(page);
    if (location == page)
        return ServeUntranslatedPage(fetcher, request, response);
    fetcher.NoteAnswered(response.GetStatusCode() == "200");
    BufferedWriteSocketWrapper writer(clientSocket);
    writer.Write("HTTP/1.0 302 Moved Temporarily\r\n");
    writer.WriteHeader("location", location);
    writer.Write("\r\n\r\n");
    writer.Flush();
    CloseSocket();
}
