#pragma once
// For fuzzing and benchmarks: the stand-in engine set up as the web
// translator sets it up (HTML mode), and a page run through the engine into
// the translated-only or both-languages sink as the page handlers run it.

#include "webproxy/markup/proxytranslationsink.h"
#include "webproxy/markup/proxytranslationsource.h"
#include "webproxy/markup/proxytranssinkshowboth.h"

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
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

class StandInPageEngine {
public:
    StandInPageEngine() {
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
    // Calls back before StartTranslation returns, or from a thread of its own.
    void CallBackAtOnce(bool atOnce) {
        EngineOptionsPtr(options.get()).SetOption(u"StandInSynchronous", atOnce ? u"1" : u"0");
    }

    ComPtr<IDispatch> engine;
    ComPtr<IDispatch> options;
};

// What the sinks below insert at the start of a page's body, as the
// proxy's command bar script.
constexpr std::u16string_view kStandInHeaderHTML = u"<SCRIPT>proxyHeader()</SCRIPT>";

// Runs the page's body through `run` (source, sink; it plays the engine)
// into a sink of type Sink for `engine`, which writes the page to `client`,
// and ends the page as the handlers end it. False when the sink could not write the page whole.
template <class Sink, class Run>
bool RunPageThroughSink(IUnknown* engine, PageByteSource* body, const HTTPMessage& response,
                        SOCKET client, Run run) {
    constexpr bool bothLanguages = std::is_same_v<Sink, ProxyTransSinkShowBoth>;
    ComPtr<ProxyTranslationSource> source = MakeComObject<ProxyTranslationSource>(
        body, response, bothLanguages ? ProxyTranslationSource::kKeepMirror : 0);
    ComPtr<Sink> sink = MakeComObject<Sink>(engine, nullptr);
    sink->SetHeaderHTML(std::u16string(kStandInHeaderHTML));
    sink->SetPageURL(u"http://pages.test/dir/page.html");
    sink->SetLinkForm(PageForm("TranslatePage|", 8080));
    sink->SetClientSocket(client);
    if constexpr (bothLanguages)
        sink->HandOverSource(static_cast<ITranslationSource*>(source.get()));
    run(*source, *sink);
    sink->EndOfText();
    source->NoMore();
    sink->WaitForFilterThread();
    return !sink->FilterThreadFailed();
}

// The page through the pipeline with an engine that writes back each piece
// it reads: what the pipeline does without an engine's work.
template <class Sink>
bool EchoPageToSocket(IUnknown* engine, PageByteSource* body, const HTTPMessage& response,
                      SOCKET client) {
    return RunPageThroughSink<Sink>(engine, body, response, client,
                                    [](ProxyTranslationSource& source, Sink& sink) {
                                        for (;;) {
                                            ComBstr piece;
                                            source.ReadCharacters(piece.put());
                                            if (piece.length() == 0)
                                                break;
                                            sink.WriteCharacters(piece.get());
                                        }
                                    });
}

// The page translated by the engine; its failures end the run as the
// handler ends it.
template <class Sink>
bool TranslatePageToSocket(StandInPageEngine& engine, PageByteSource* body,
                           const HTTPMessage& response, SOCKET client) {
    return RunPageThroughSink<Sink>(
        engine.engine.get(), body, response, client,
        [&](ProxyTranslationSource& source, Sink& sink) {
            HTTPConnectionThread connection(INVALID_SOCKET, std::make_shared<ThreadManager>(1));
            std::u16string errors;
            try {
                connection.RunTranslation(ComPtr<IDispatch>(engine.engine).detach(),
                                          static_cast<ITranslationSource*>(&source),
                                          static_cast<ITranslationSink*>(&sink), errors);
                sink.SetErrorTrailer(errors);
            } catch (const ExceptionFromEngine&) {
            }
        });
}
