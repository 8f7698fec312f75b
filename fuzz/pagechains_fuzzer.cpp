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
#include "webproxy/markup/pagetesting.h"
#include "webproxy/markup/proxytranslationsink.h"
#include "webproxy/markup/proxytranslationsource.h"
#include "webproxy/markup/proxytranssinkshowboth.h"
#include "webproxy/markup/socketterminalconsumer.h"
#include "webproxy/markup/unicodesimpleurlfetcherproducer.h"

#include "editor/ui/textconversions.h"
#include "engine/engineoptionsptr.h"
#include "platform/com/apartment.h"
#include "platform/com/combstr.h"
#include "platform/engine/standin/standinclasses.h"
#include "platform/engine/translationengine.h"
#include "platform/engine/translationengineinfo.h"
#include "platform/engine/translationenginelocator.h"
#include "webproxy/server/engineexceptions.h"
#include "webproxy/server/httpconnectionthread.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

namespace {

enum Form { kUntranslated, kTranslated, kBothLanguages, kHeadings };

const char* const kCharsets[] = {"",       "shift_jis",    "euc-jp",     "iso-2022-jp",
                                 "utf-8",  "iso-8859-1",   "gb2312",     "euc-kr",
                                 "big5",   "windows-1251", "asmo-708",   "x-unknown",
                                 "utf-16", "koi8-r",       "hz-gb-2312", "utf-7"};

class BodyBytes : public PageByteSource {
public:
    explicit BodyBytes(const std::string& body) : body_(body) {}
    size_t Read(char* destination, size_t count) override {
        const size_t n = std::min(count, body_.size() - at_);
        std::memcpy(destination, body_.data() + at_, n);
        at_ += n;
        return n;
    }

private:
    const std::string& body_;
    size_t at_ = 0;
};

HTTPMessage responseFor(const char* charset, size_t length) {
    HTTPMessage response;
    response.firstLine = "HTTP/1.0 200 OK";
    response.SetHeader("content-type", *charset ? std::string("text/html; charset=") + charset
                                                : std::string("text/html"));
    response.SetHeader("content-length", std::to_string(length));
    return response;
}

// One engine for every input, set up as the web translator sets it up.
struct Engine {
    Engine() {
        setenv("QN_STANDIN_INSTALLED_DICTIONARIES", "0", 1);
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        ComPtr<IDispatch> locator;
        CreateStandInObject(CLSID_TranslationEngineLocator, IID_IDispatch, locator.putVoid());
        ComPtr<IDispatch> info;
        locator.query<ITranslationEngineLocator>()->GetEngineInfoByName(
            ComBstr(std::u16string_view(u"EnglishJapanese Standard")).get(), info.put());
        info.query<ITranslationEngineInfo>()->CreateEngine(engine.put());
        engine.query<ITranslationEngine3>()->GetPreferences(options.put());
        EngineOptionsPtr named(options.get());
        named.SetOption(u"HTML", u"1");
        named.SetOption(u"SGML", u"1");
    }
    void callBackAtOnce(bool atOnce) {
        EngineOptionsPtr(options.get()).SetOption(u"StandInSynchronous", atOnce ? u"1" : u"0");
    }

    ComPtr<IDispatch> engine;
    ComPtr<IDispatch> options;
};

Engine& theEngine() {
    static Engine engine;
    return engine;
}

// The page read through the page source and the chain's own stages.
template <class Chain, class... Extra>
void pumpPage(const std::string& body, const HTTPMessage& response, SOCKET client, bool withTexts,
              Extra... extra) {
    BodyBytes bytes(body);
    TokenIdSource ids;
    TokenTextStore store;
    CharsetState reader(&bytes);
    UINT codePage = 0;
    if (DetectCharsetOfResponse(response, codePage)) {
        reader.SetCodePage(codePage);
        reader.UseDetectedCodePage();
    }
    UNICODESimpleURLFetcherProducer source(&ids, &store, &reader, int64_t(body.size()));
    SGMLMarkupTags scheme;
    MarkupSchemeLoader().Load(scheme, "builtin://HTMLMarkup", &store, nullptr);
    Chain chain(&source, &scheme, &ids, &store, extra...);
    if (withTexts) {
        chain.StartOfBody().SetHeaderHTML(u"<SCRIPT>bar()</SCRIPT>");
        chain.StartOfBody().SetPageURL(u"http://fuzz.test/dir/page.html");
        chain.StartOfBody().SetProxyURL(u"http://127.0.0.1:8080/TranslatePage|fuzz.test/p");
        chain.StartOfBody().SetLinkPrefix(u"127.0.0.1:8080/f|");
        chain.StartOfBody().SetCommandField(u"TranslatePage|");
    }
    SocketTerminalConsumer consumer(client, &chain, &store);
    consumer.SetCodePage(65001);
    size_t guard = 0;
    while (consumer.Pump())
        FuzzCheck(++guard <= 64 * body.size() + 1024, "the chain ends");
}

// The page's own text, as the reader turns it out.
std::u16string decoded(const std::string& body, const HTTPMessage& response) {
    BodyBytes bytes(body);
    CharsetState reader(&bytes);
    UINT codePage = 0;
    if (DetectCharsetOfResponse(response, codePage)) {
        reader.SetCodePage(codePage);
        reader.UseDetectedCodePage();
    }
    std::u16string text;
    for (std::u16string block = reader.ReadWideText(); !block.empty();
         block = reader.ReadWideText())
        text += block;
    return text;
}

template <class Sink>
void translate(const std::string& body, const HTTPMessage& response, SOCKET client,
               bool bothLanguages) {
    Engine& engine = theEngine();
    BodyBytes bytes(body);
    ComPtr<ProxyTranslationSource> source = MakeComObject<ProxyTranslationSource>(
        &bytes, response, bothLanguages ? ProxyTranslationSource::kKeepMirror : 0);
    ComPtr<Sink> sink = MakeComObject<Sink>(engine.engine.get(), nullptr);
    sink->SetPageURL(u"http://fuzz.test/dir/page.html");
    sink->SetLinkPrefix(u"127.0.0.1:8080/f|");
    sink->SetCommandField(u"TranslatePage|");
    sink->SetClientSocket(client);
    if constexpr (std::is_same_v<Sink, ProxyTransSinkShowBoth>)
        sink->HandOverSource(static_cast<ITranslationSource*>(source.get()));
    HTTPConnectionThread connection(INVALID_SOCKET, std::make_shared<ThreadManager>(1));
    std::u16string errors;
    try {
        connection.RunTranslation(ComPtr<IDispatch>(engine.engine).detach(),
                                  static_cast<ITranslationSource*>(source.get()),
                                  static_cast<ITranslationSink*>(sink.get()), errors);
        sink->SetErrorTrailer(errors);
    } catch (const ExceptionFromEngine&) {
    }
    sink->EndOfText();
    source->NoMore();
    sink->WaitForFilterThread();
    FuzzCheck(!sink->FilterThreadFailed(), "the translated page is written whole");
}

bool isUtf8(const std::string& bytes) {
    std::u16string wide = MultiByteToWideInCodePage(bytes, 65001);
    return WideToMultiByteInCodePage(wide, 65001) == bytes;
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
            theEngine().callBackAtOnce(atOnce);
            translate<ProxyTranslationSink>(body, response, browser.Client(), false);
            break;
        case kBothLanguages:
            theEngine().callBackAtOnce(atOnce);
            translate<ProxyTransSinkShowBoth>(body, response, browser.Client(), true);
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
        FuzzCheck(written == WideToMultiByteInCodePage(decoded(body, response), 65001),
                  "the untranslated page is the page's own text");
    return 0;
}
