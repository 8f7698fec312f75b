// Fuzzes the page chains end to end with the stand-in engine: a page body,
// declared in one of the charsets pages come in (or in none), through the
// untranslated, translated, both-languages and headings-and-anchors
// chains, with the engine calling back before StartTranslation returns or
// from a thread of its own. Every chain ends and writes UTF-8; the
// untranslated chain with nothing to insert writes the page's own text.
//
// The first byte chooses: bits 0-1 the form, bit 2 an engine that calls
// back at once, bits 3-6 the declared charset. The rest is the body.

#include "fuzz/fuzzcheck.h"
#include "webproxy/markup/charsetstate.h"
#include "webproxy/markup/htmlhandachain.h"
#include "webproxy/markup/htmlinserterchain.h"
#include "webproxy/markup/markupschemeloader.h"
#include "webproxy/markup/memorybytesource.h"
#include "webproxy/markup/pagetesting.h"
#include "webproxy/markup/socketterminalconsumer.h"
#include "webproxy/markup/standinpages.h"
#include "webproxy/markup/unicodesimpleurlfetcherproducer.h"

#include "platform/win/codepage.h"

#include <string>

namespace {

enum Form { kUntranslated, kTranslated, kBothLanguages, kHeadings };

const char* const kCharsets[] = {"",       "shift_jis",    "euc-jp",     "iso-2022-jp",
                                 "utf-8",  "iso-8859-1",   "gb2312",     "euc-kr",
                                 "big5",   "windows-1251", "asmo-708",   "x-unknown",
                                 "utf-16", "koi8-r",       "hz-gb-2312", "utf-7"};

HTTPMessage responseFor(const char* charset, size_t length) {
    HTTPMessage response;
    response.firstLine = "HTTP/1.0 200 OK";
    response.SetHeader("content-type", *charset ? std::string("text/html; charset=") + charset
                                                : std::string("text/html"));
    response.SetHeader("content-length", std::to_string(length));
    return response;
}

StandInPageEngine& theEngine() {
    static StandInPageEngine engine;
    return engine;
}

// The page read through the page source and the chain's own stages.
template <class Chain, class... Extra>
void pumpPage(const std::string& body, const HTTPMessage& response, SOCKET client, bool withTexts,
              Extra... extra) {
    MemoryByteSource bytes(body);
    TokenIdSource ids;
    TokenTextStore store;
    CharsetState reader(&bytes);
    reader.TakeDeclaredCharset(response);
    UNICODESimpleURLFetcherProducer source(&ids, &store, &reader, int64_t(body.size()));
    SGMLMarkupTags scheme;
    MarkupSchemeLoader().Load(scheme, "builtin://HTMLMarkup", &store, nullptr);
    Chain chain(&source, &scheme, &ids, &store, extra...);
    if (withTexts) {
        chain.StartOfBody().SetHeaderHTML(u"<SCRIPT>bar()</SCRIPT>");
        chain.StartOfBody().SetPageURL(u"http://fuzz.test/dir/page.html");
        chain.StartOfBody().SetProxyURL(u"http://127.0.0.1:8080/TranslatePage|fuzz.test/p");
        chain.StartOfBody().SetLinkForm(PageForm("TranslatePage|", 8080));
    }
    SocketTerminalConsumer consumer(client, &chain, &store);
    consumer.SetCodePage(65001);
    size_t guard = 0;
    while (consumer.Pump())
        FuzzCheck(++guard <= 64 * body.size() + 1024, "the chain ends");
}

// The page's own text, as the reader turns it out.
std::u16string decoded(const std::string& body, const HTTPMessage& response) {
    MemoryByteSource bytes(body);
    CharsetState reader(&bytes);
    reader.TakeDeclaredCharset(response);
    std::u16string text;
    for (std::u16string block = reader.ReadWideText(); !block.empty();
         block = reader.ReadWideText())
        text += block;
    return text;
}

template <class Sink>
void translate(const std::string& body, const HTTPMessage& response, SOCKET client) {
    MemoryByteSource bytes(body);
    FuzzCheck(TranslatePageToSocket<Sink>(theEngine(), &bytes, response, client),
              "the translated page is written whole");
}

// Conversions that keep zero characters, which pages may hold.
std::string utf8Of(std::u16string_view text) {
    std::string bytes;
    WideToMultiByteString(CP_UTF8, 0, text, bytes);
    return bytes;
}

bool isUtf8(const std::string& bytes) {
    std::u16string wide;
    return MultiByteToWideString(CP_UTF8, 0, bytes, wide) && utf8Of(wide) == bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const Form form = Form(data[0] & 3);
    const bool atOnce = data[0] & 4;
    const char* charset = kCharsets[(data[0] >> 3) & 15];
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    const HTTPMessage response = responseFor(charset, body.size());
    std::string written;
    {
        BrowserSocket browser;
        switch (form) {
        case kUntranslated:
            pumpPage<HTMLInserterChain>(body, response, browser.Client(), false);
            break;
        case kTranslated:
            theEngine().CallBackAtOnce(atOnce);
            translate<ProxyTranslationSink>(body, response, browser.Client());
            break;
        case kBothLanguages:
            theEngine().CallBackAtOnce(atOnce);
            translate<ProxyTransSinkShowBoth>(body, response, browser.Client());
            break;
        case kHeadings:
            pumpPage<HTMLHandAChain>(body, response, browser.Client(), true,
                                     static_cast<IUnknown*>(theEngine().engine.get()),
                                     std::u16string(u"utf-8"));
            break;
        }
        written = browser.Received();
    }
    FuzzCheck(isUtf8(written), "the page is written in UTF-8");
    if (form == kUntranslated)
        FuzzCheck(written == utf8Of(decoded(body, response)),
                  "the untranslated page is the page's own text");
    return 0;
}
