// The browser objects of the host, driven as an add-in drives them, with
// the test playing the extension at the other end of the connection.

#include "platform/browser/host/browserhost.h"
#include "platform/browser/host/fakeextension.h"
#include "platform/browser/host/hosttesting.h"
#include "platform/browser/host/messageframing.h"
#include "platform/browser/htmldocument.h"
#include "platform/browser/olecontainer.h"
#include "platform/browser/toolbarcontrol.h"
#include "platform/com/apartment.h"
#include "platform/com/combstr.h"
#include "platform/com/comvariant.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace {

// An advised sink of the browser's events.
class EventSink : public ComObject<NoNamesDispatch<IDispatch>> {
public:
    // The browser pointer is held without a reference and serves only to compare identities.
    struct Event {
        DISPID id;
        IDispatch* browser;
        std::u16string url;
    };
    std::vector<Event> events;

    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                   UINT*) override {
        Event event{id, nullptr, {}};
        // Arguments arrive last first, so rgvarg[1] is the event's first argument, the browser,
        // and rgvarg[0] its second, the URL held by reference. An event with another number of
        // arguments is recorded by its id alone.
        if (params && params->cArgs == 2) {
            event.browser = params->rgvarg[1].pdispVal;
            ComVariant url;
            // Copied because the caller owns the arguments and may free them once Invoke returns.
            VariantCopy(&url, params->rgvarg[0].pvarVal);
            event.url = url.text();
        }
        events.push_back(event);
        return S_OK;
    }
};

// Each test gets a host connected to a fake extension with one window, number 1, whose active tab
// is 11. The canned answers carry the frame or tab number they were asked for, so a test can tell
// from a result which one the host addressed. Tests replace or add answers as they need.
class HostBridge : public testing::Test {
protected:
    static void SetUpTestSuite() { StartHostApplication(); }

    void SetUp() override {
        // Frame 0 answers with a text ending in 0, frame 6 with one ending in 6.
        extension_.OnRequest("frame.selection", [](const QJsonObject& args) -> QJsonValue {
            return QJsonObject{{"type", "Text"},
                               {"text", QString("選んだ文 %1").arg(args["frame"].toInt())}};
        });
        // The top frame has two children, 5 and 6, which have none themselves, so a walk through
        // the frames ends there.
        extension_.OnRequest("frame.children", [](const QJsonObject& args) -> QJsonValue {
            return args["frame"].toInt() == 0 ? QJsonArray{5, 6} : QJsonArray{};
        });
        // Only frame 6 has the name "main", which lets a test recognise it through its window.
        extension_.OnRequest("frame.document", [](const QJsonObject& args) -> QJsonValue {
            const int frame = args["frame"].toInt();
            return QJsonObject{{"readyState", "complete"},
                               {"url", QString("http://frame%1.test/").arg(frame)},
                               {"charset", "UTF-8"},
                               {"name", frame == 6 ? "main" : ""}};
        });
        // Tab 12 is the one still loading; other tabs report complete.
        extension_.OnRequest("tab.state", [](const QJsonObject& args) -> QJsonValue {
            return QJsonObject{{"url", QString("http://tab%1.test/").arg(args["tab"].toInt())},
                               {"status", args["tab"].toInt() == 12 ? "loading" : "complete"}};
        });
        // An empty QJsonValue is JSON null: the navigation is accepted and has nothing to return.
        extension_.OnRequest("tab.navigate", [](const QJsonObject&) -> QJsonValue { return {}; });
        // The fake gives up these two descriptors here, and the port closes them when it is
        // destroyed.
        port_ = std::make_unique<ExtensionPort>(extension_.HostReadFd(), extension_.HostWriteFd());
        host_ = std::make_unique<BrowserHost>(*port_);
        // Started before the extension sends anything, so the greeting finds its handler in place.
        host_->Start([this] { ended_ = true; });
        extension_.Start();
        extension_.Send({{"type", "hello"},
                         {"session", "test session"},
                         {"windows", QJsonArray{QJsonObject{{"window", 1}, {"tab", 11}}}}});
        // The greeting is read on the port's thread but handled on this one, so the window appears
        // only once this thread has processed its queued calls.
        ASSERT_TRUE(WaitUntil([this] { return host_->Frame(1) != nullptr; }));
    }

    // The host goes first because it was built on a reference to the port. Destroying the port
    // then closes the write end that the fake's reader waits on.
    void TearDown() override {
        host_.reset();
        port_.reset();
    }

    // Valid only while window 1 is open: Frame(1) is null after it closes or the connection ends.
    HostBrowser& browser() { return host_->Frame(1)->Browser(); }

    ComPtr<IHTMLDocument2> document(IWebBrowser2& from) {
        ComPtr<IDispatch> document;
        EXPECT_EQ(from.get_Document(document.put()), S_OK);
        return document.query<IHTMLDocument2>();
    }

    // Reads the type and then the text through a range, the way an add-in does. It expects a text
    // selection, so it suits only frames whose answer has the type "Text".
    static std::u16string selectionOf(IHTMLDocument2& document) {
        ComPtr<IHTMLSelectionObject> selection;
        ComBstr type;
        ComPtr<IDispatch> range;
        ComBstr text;
        EXPECT_EQ(document.get_selection(selection.put()), S_OK);
        EXPECT_EQ(selection->get_type(type.put()), S_OK);
        EXPECT_EQ(type.str(), u"Text");
        EXPECT_EQ(selection->createRange(range.put()), S_OK);
        EXPECT_EQ(range.query<IHTMLTxtRange>()->get_text(text.put()), S_OK);
        return text.str();
    }

    // Declared first and so destroyed last: its destructor joins a reader that stops only after
    // the port has closed its end.
    FakeExtension extension_;
    std::unique_ptr<ExtensionPort> port_;
    std::unique_ptr<BrowserHost> host_;
    bool ended_ = false;
};

TEST_F(HostBridge, ADomReadGoesToTheExtensionAndComesBack) {
    ComPtr<IHTMLDocument2> page = document(browser());
    ASSERT_TRUE(page);
    EXPECT_EQ(selectionOf(*page), u"選んだ文 0");
    std::vector<QJsonObject> asked = extension_.Requests("frame.selection");
    // selectionOf asks for the type and the text separately, yet the extension sees one request
    // because the first answer serves both.
    ASSERT_EQ(asked.size(), 1u) << "type and text in one request";
    // The window's own document is frame 0 of the active tab.
    EXPECT_EQ(asked[0]["args"].toObject(), (QJsonObject{{"tab", 11}, {"frame", 0}}));

    // The frames, as a collection of windows and as embedded browsers.
    ComPtr<IHTMLFramesCollection2> frames;
    LONG count = 0;
    ASSERT_EQ(page->get_frames(frames.put()), S_OK);
    EXPECT_EQ(frames->get_length(&count), S_OK);
    EXPECT_EQ(count, 2);
    // The index counts from 0 over the children 5 and 6, so 1 means frame 6, the one named "main".
    ComVariant second(LONG(1)), window;
    ASSERT_EQ(frames->item(&second, window.put()), S_OK);
    ASSERT_EQ(window.vt, VT_DISPATCH);
    ComPtr<IHTMLWindow2> frameWindow;
    window.pdispVal->QueryInterface(IidOf<IHTMLWindow2>, frameWindow.putVoid());
    ComBstr frameName;
    EXPECT_EQ(frameWindow->get_name(frameName.put()), S_OK);
    EXPECT_EQ(frameName.str(), u"main");
    ComPtr<IHTMLDocument2> frameDocument;
    ASSERT_EQ(frameWindow->get_document(frameDocument.put()), S_OK);
    EXPECT_EQ(selectionOf(*frameDocument), u"選んだ文 6");
    // With two frames the last valid index is 1, so 2 is the first one out of range.
    ComVariant beyond(LONG(2));
    EXPECT_EQ(frames->item(&beyond, window.put()), E_INVALIDARG);

    ComPtr<IEnumUnknown> embedded;
    // The same child frames again, this time as embedded objects of the document's container.
    ASSERT_EQ(page.query<IOleContainer>()->EnumObjects(OLECONTF_EMBEDDINGS, embedded.put()), S_OK);
    IUnknown* objects[3] = {};
    ULONG fetched = 0;
    // Asking for 3 when 2 exist gives S_FALSE with fetched at 2, and objects[2] stays null.
    EXPECT_EQ(embedded->Next(3, objects, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    ComPtr<IWebBrowser2> frameBrowser;
    // The first object is frame 5, which its URL confirms below.
    objects[0]->QueryInterface(IidOf<IWebBrowser2>, frameBrowser.putVoid());
    ComBstr location;
    EXPECT_EQ(frameBrowser->get_LocationURL(location.put()), S_OK);
    EXPECT_EQ(location.str(), u"http://frame5.test/");
    LONG window32 = 0;
    EXPECT_EQ(frameBrowser->get_HWND(&window32), E_FAIL) << "a frame has no window of its own";
    ComPtr<IWebBrowser2> top;
    // Asking the page for the top-level browser must lead back to the very object the window uses,
    // not to an equivalent one.
    EXPECT_EQ(page.query<IServiceProvider>()->QueryService(SID_STopLevelBrowser,
                                                           IidOf<IWebBrowser2>, top.putVoid()),
              S_OK);
    // Both sides are cast to the same interface, since pointers to different interfaces of one
    // object may differ.
    EXPECT_EQ(static_cast<IWebBrowser2*>(top.get()), static_cast<IWebBrowser2*>(&browser()));
    // Next handed over a reference with each object, which the caller must release; the unused
    // third slot is null.
    for (IUnknown* object : objects)
        if (object)
            object->Release();
}

TEST_F(HostBridge, ElementsOfATagAreReadInOneRequestAndTheirMarkupWhenAsked) {
    extension_.OnRequest("frame.elements", [](const QJsonObject& args) -> QJsonValue {
        // Any other tag fails here, which the end of the test uses to check how the extension's
        // errors come back.
        if (args["tag"] != "IFRAME")
            throw QString("no such tag");
        return QJsonArray{QJsonObject{{"tagName", "IFRAME"}, {"name", "main"}, {"src", "a.html"}},
                          QJsonObject{{"tagName", "IFRAME"}, {"name", ""}, {"src", "b.html"}}};
    });
    extension_.OnRequest("frame.outerHTML", [](const QJsonObject& args) -> QJsonValue {
        // Echoes the tag and index, so the markup shows which element the host asked for.
        return QString("<%1 number=%2>").arg(args["tag"].toString()).arg(args["index"].toInt());
    });
    ComPtr<IHTMLDocument2> page = document(browser());
    ComPtr<IHTMLElementCollection> all;
    ASSERT_EQ(page->get_all(all.put()), S_OK);
    ComVariant tag(std::u16string(u"IFRAME"));
    ComPtr<IDispatch> found;
    ASSERT_EQ(all->tags(tag, found.put()), S_OK);
    ComPtr<IHTMLElementCollection> frames = found.query<IHTMLElementCollection>();
    ASSERT_TRUE(frames);
    LONG count = 0;
    EXPECT_EQ(frames->get_length(&count), S_OK);
    EXPECT_EQ(count, 2);
    ComPtr<IDispatch> item;
    // The first argument picks the element: index 1 is the second one, whose src is b.html.
    ASSERT_EQ(frames->item(ComVariant(LONG(1)), ComVariant(LONG(0)), item.put()), S_OK);
    ComBstr src, name, html;
    EXPECT_EQ(item.query<IHTMLFrameBase>()->get_src(src.put()), S_OK);
    EXPECT_EQ(item.query<IHTMLFrameBase>()->get_name(name.put()), S_OK);
    EXPECT_EQ(src.str(), u"b.html");
    EXPECT_EQ(name.str(), u"");
    // Source and name have been read by now, and both came with the list itself.
    EXPECT_TRUE(extension_.Requests("frame.outerHTML").empty())
        << "markup, which may be a whole large page, is read only when asked";
    EXPECT_EQ(item.query<IHTMLElement>()->get_outerHTML(html.put()), S_OK);
    EXPECT_EQ(html.str(), u"<IFRAME number=1>") << "the element's markup, by its tag and place";
    // Past the end, the collection reports success with a null item, unlike the frames collection,
    // which answers E_INVALIDARG for a bad index.
    EXPECT_EQ(frames->item(ComVariant(LONG(2)), ComVariant(LONG(0)), item.put()), S_OK);
    EXPECT_FALSE(item) << "no element beyond the last";
    // Length, items and attributes were all served from the first answer. Counted before the next
    // lookup, which asks the extension again.
    EXPECT_EQ(extension_.Requests("frame.elements").size(), 1u);

    ComVariant other(std::u16string(u"FRAME"));
    // The QString thrown by the answer travels back as the reply's error and ends as a plain
    // E_FAIL.
    EXPECT_EQ(all->tags(other, found.put()), E_FAIL) << "the extension's error";
}

TEST_F(HostBridge, NavigationsAndTabStatesGoToTheActiveTab) {
    // The bar in the address must arrive unchanged, as the comparison of the arguments below
    // checks.
    ComVariant url(std::u16string(u"http://localhost:8080/TranslatePage|x"));
    EXPECT_EQ(browser().Navigate2(&url, nullptr, nullptr, nullptr, nullptr), S_OK);
    std::vector<QJsonObject> navigations = extension_.Requests("tab.navigate");
    ASSERT_EQ(navigations.size(), 1u);
    EXPECT_EQ(navigations[0]["args"].toObject(),
              (QJsonObject{{"tab", 11}, {"url", "http://localhost:8080/TranslatePage|x"}}));
    // A VARIANT holding a number instead of text is turned down as an argument.
    ComVariant number(LONG(3));
    EXPECT_EQ(browser().Navigate2(&number, nullptr, nullptr, nullptr, nullptr), E_INVALIDARG);

    // Starts at a value that is no ready state, so the check shows that the call wrote it.
    LONG state = -1;
    EXPECT_EQ(browser().get_ReadyState(&state), S_OK);
    EXPECT_EQ(state, READYSTATE_COMPLETE);
    // The browser object stays the same and now speaks for tab 12, whose canned status is loading:
    // the same call that gave COMPLETE gives LOADING.
    extension_.Send({{"type", "tabActivated"}, {"window", 1}, {"tab", 12}});
    ASSERT_TRUE(WaitUntil([this] { return browser().Tab() == 12; }));
    EXPECT_EQ(browser().get_ReadyState(&state), S_OK);
    EXPECT_EQ(state, READYSTATE_LOADING);
    ComBstr location;
    EXPECT_EQ(browser().get_LocationURL(location.put()), S_OK);
    EXPECT_EQ(location.str(), u"http://tab12.test/");
    LONG window = 0;
    EXPECT_EQ(browser().get_HWND(&window), S_OK);
    // A frame's windows can be looked up from the session name in the greeting and the window
    // number, and that lookup must give the handle the browser reports.
    EXPECT_EQ(HwndFromLong(window), FrameHandlesOf("test session", 1).top);
}

TEST_F(HostBridge, BrowserEventsReachTheAdvisedSinks) {
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(browser().FindConnectionPoint(DIID_DWebBrowserEvents2, point.put()), S_OK);
    // Only the browser events interface has a connection point here. The failed lookup was given
    // the same pointer, so the point is fetched again before advising.
    EXPECT_EQ(browser().FindConnectionPoint(IID_IDispatch, point.put()), CONNECT_E_NOCONNECTION);
    ASSERT_EQ(browser().FindConnectionPoint(DIID_DWebBrowserEvents2, point.put()), S_OK);
    ComPtr<EventSink> sink = MakeComObject<EventSink>();
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(sink->unknown(), &cookie), S_OK);

    // Tab 99 is not the active tab. This message goes first, so if it were passed on it would take
    // the place of the first event checked below.
    extension_.Send({{"type", "navigated"}, {"window", 1}, {"tab", 99}, {"url", "http://other/"}});
    extension_.Send(
        {{"type", "navigating"}, {"window", 1}, {"tab", 11}, {"url", "http://a.test/"}});
    extension_.Send({{"type", "navigated"}, {"window", 1}, {"tab", 11}, {"url", "http://a.test/"}});
    extension_.Send(
        {{"type", "documentComplete"}, {"window", 1}, {"tab", 11}, {"frame", 3}, {"url", "f"}});
    extension_.Send(
        {{"type", "documentComplete"}, {"window", 1}, {"tab", 11}, {"frame", 0}, {"url", "t"}});
    // Five messages give four events. They are handled in the order sent, so the positions in the
    // list can be checked one by one.
    ASSERT_TRUE(WaitUntil([&] { return sink->events.size() == 4; }));
    EXPECT_EQ(sink->events[0].id, DISPID_BEFORENAVIGATE2);
    EXPECT_EQ(sink->events[0].url, u"http://a.test/");
    EXPECT_EQ(sink->events[0].browser, static_cast<IDispatch*>(&browser()));
    EXPECT_EQ(sink->events[1].id, DISPID_NAVIGATECOMPLETE2);
    EXPECT_EQ(sink->events[1].url, u"http://a.test/") << "another tab's navigation is not told";
    EXPECT_EQ(sink->events[1].browser, static_cast<IDispatch*>(&browser()));
    EXPECT_EQ(sink->events[2].id, DISPID_DOCUMENTCOMPLETE);
    // Frame 3 completes with a browser object of its own, while the completion of frame 0 carries
    // the window's browser. An add-in can thus tell when the whole page is done.
    EXPECT_NE(sink->events[2].browser, static_cast<IDispatch*>(&browser())) << "a frame's";
    EXPECT_EQ(sink->events[3].browser, static_cast<IDispatch*>(&browser()));

    extension_.Send({{"type", "windowClosed"}, {"window", 1}});
    // Closing the window adds one last event, the quit, before the sinks are let go.
    ASSERT_TRUE(WaitUntil([&] { return sink->events.size() == 5; }));
    EXPECT_EQ(sink->events[4].id, DISPID_ONQUIT);
    EXPECT_EQ(host_->Frame(1), nullptr);
    // The test's pointer keeps the connection point alive after the browser has gone, but the
    // cookie no longer stands for a sink.
    EXPECT_EQ(point->Unadvise(cookie), CONNECT_E_NOCONNECTION)
        << "a browser that goes lets go of its sinks";
}

TEST_F(HostBridge, APagesWindowShowsAMessageWithoutWaitingForTheUser) {
    // Answers at once with null, so the alert call can return without anyone closing the message.
    extension_.OnRequest("frame.alert", [](const QJsonObject&) -> QJsonValue { return {}; });
    ComPtr<IHTMLDocument2> page = document(browser());
    ComPtr<IHTMLWindow2> window;
    ASSERT_EQ(page->get_parentWindow(window.put()), S_OK);
    EXPECT_EQ(window->alert(ComBstr(u"このページを翻訳することはできません。").get()), S_OK);
    std::vector<QJsonObject> alerts = extension_.Requests("frame.alert");
    ASSERT_EQ(alerts.size(), 1u);
    // The text reaches the extension whole, addressed to frame 0 of the active tab.
    EXPECT_EQ(alerts[0]["args"].toObject(),
              (QJsonObject{
                  {"tab", 11}, {"frame", 0}, {"text", "このページを翻訳することはできません。"}}));
}

TEST_F(HostBridge, MalformedMessagesAreRefusedAndTheConnectionGoesOn) {
    // Correctly framed but not JSON; the next one is valid JSON but an array where an object is
    // needed.
    extension_.SendBytes(FrameMessage("{not json"));
    extension_.SendBytes(FrameMessage("[]"));
    // A window number must be a number: the text "2" is refused, and so is the negative one after
    // it.
    extension_.Send({{"type", "windowOpened"}, {"window", "2"}, {"tab", 3}});
    extension_.Send({{"type", "windowOpened"}, {"window", -2}, {"tab", 3}});
    // 8589934592 is 2 to the power of 33, too large for 32 bits.
    extension_.Send({{"type", "windowOpened"}, {"window", 8589934592.0}, {"tab", 3}});
    extension_.Send({{"type", "unheardOf"}});
    // No request has this id, so the reply finds no entry waiting for it and is dropped.
    extension_.Send({{"type", "reply"}, {"id", 4711}, {"value", 1}});
    extension_.Send({{"type", "windowOpened"}, {"window", 8}, {"tab", 3}, {"evil", true}});
    // The only well-formed opening, sent last. Messages are handled in order, so once window 7
    // exists the earlier ones have been dealt with and the checks for missing windows mean
    // something.
    extension_.Send({{"type", "windowOpened"}, {"window", 7}, {"tab", 3}});
    ASSERT_TRUE(WaitUntil([this] { return host_->Frame(7) != nullptr; }));
    EXPECT_FALSE(ended_);
    EXPECT_EQ(host_->Frame(2), nullptr);
    EXPECT_EQ(host_->Frame(8), nullptr) << "a field the protocol does not name";
    // A full request and reply show that the connection still works in both directions.
    ComPtr<IHTMLDocument2> page = document(browser());
    EXPECT_EQ(selectionOf(*page), u"選んだ文 0");
}

// Nothing the browser sends about a window the host never saw waits in
// vain: each is answered with an error, and the host says so.
TEST_F(HostBridge, MessagesForAnUnknownWindowAreAnsweredWithAnError) {
    // Must start before the messages are sent, since the host writes its refusals as it handles
    // them.
    testing::internal::CaptureStderr();
    extension_.Send({{"type", "probe"}, {"id", 31}, {"window", 99}, {"op", "selectionText"}});
    extension_.Send({{"type", "barCall"},
                     {"id", 32},
                     {"window", 99},
                     {"page", 202},
                     {"member", "SideBySide"},
                     {"kind", "get"},
                     {"args", QJsonArray{}}});
    // The host handles messages on this thread, so without pumping the answers would not be
    // produced and the waits would time out.
    const auto pump = [] { PumpOnce(); };
    // A probe and a bar call each have a reply type of their own and get back the id they were
    // sent with, 31 and 32.
    const std::optional<QJsonObject> probe = extension_.WaitFor("probeReply", 10000, pump);
    ASSERT_TRUE(probe);
    EXPECT_EQ((*probe)["id"].toInt(), 31);
    EXPECT_EQ((*probe)["error"].toString(), "no such window");
    const std::optional<QJsonObject> call = extension_.WaitFor("barReply", 10000, pump);
    ASSERT_TRUE(call);
    EXPECT_EQ((*call)["id"].toInt(), 32);
    EXPECT_EQ((*call)["error"].toString(), "no such window");
    // These carry no id to reply to, so the answer is a "refused" message naming the type and
    // window instead.
    const QJsonObject others[] = {
        {{"type", "toolbarShown"}, {"window", 99}},
        {{"type", "toolbarCommand"}, {"window", 99}, {"toolbar", 1}, {"command", 2000}},
        {{"type", "contextCommand"}, {"window", 99}, {"tab", 1}, {"frame", 0}, {"item", 1}},
        {{"type", "windowClosed"}, {"window", 99}},
    };
    // Sent one at a time, so each refusal can be matched to the message just sent.
    for (const QJsonObject& message : others) {
        extension_.Send(message);
        const std::optional<QJsonObject> refused = extension_.WaitFor("refused", 10000, pump);
        ASSERT_TRUE(refused) << message["type"].toString().toStdString();
        EXPECT_EQ((*refused)["message"], message["type"]);
        EXPECT_EQ((*refused)["window"].toInt(), 99);
        EXPECT_EQ((*refused)["error"].toString(), "no such window");
    }
    const std::string said = testing::internal::GetCapturedStderr();
    // All six types must also appear in the output, each with its own name and the same reason.
    for (const char* type :
         {"probe", "barCall", "toolbarShown", "toolbarCommand", "contextCommand", "windowClosed"})
        EXPECT_NE(said.find(std::string("refused a message (") + type + "): no such window"),
                  std::string::npos)
            << type << " in: " << said;
    EXPECT_NE(host_->Frame(1), nullptr) << "the known window stays";
}

TEST_F(HostBridge, AnExtensionErrorFailsTheCallAndAnOversizedMessageEndsTheConnection) {
    // Replaces the fixture's answer for this operation; from here on the page's state can't be
    // read.
    extension_.OnRequest("frame.document",
                         [](const QJsonObject&) -> QJsonValue { throw QString("no page"); });
    extension_.OnRequest("tab.state", [](const QJsonObject&) -> QJsonValue {
        // The url is a number, so Request refuses the value although the extension did answer.
        return QJsonObject{{"url", 1}};
    });
    ComPtr<IHTMLDocument2> page = document(browser());
    ComBstr state;
    EXPECT_EQ(page->get_readyState(state.put()), E_FAIL);
    EXPECT_TRUE(state.isNull());
    LONG ready = -1;
    EXPECT_EQ(browser().get_ReadyState(&ready), E_FAIL) << "an answer of the wrong shape";
    // The out value is set even when the call fails: it no longer holds the -1 it started with.
    EXPECT_EQ(ready, READYSTATE_UNINITIALIZED);

    // 67108865, one byte more than 64 MiB.
    const uint32_t tooLong = 64 * 1024 * 1024 + 1;
    // The length prefix is written by hand in the machine's byte order, with only two bytes after
    // it. The reader must refuse on the announced length alone, since the rest never comes.
    extension_.SendBytes(QByteArray(reinterpret_cast<const char*>(&tooLong), 4) + "{}");
    ASSERT_TRUE(WaitUntil([this] { return ended_; }));
    EXPECT_EQ(host_->Frame(1), nullptr) << "its bands unsited";
    EXPECT_FALSE(port_->Connected());
}

TEST_F(HostBridge, ABrowserThatGoesEndsTheHostAndItsWaitingCalls) {
    extension_.Close();
    ASSERT_TRUE(WaitUntil([this] { return ended_; }));
    EXPECT_EQ(host_->Frame(1), nullptr);
    // The connection has already ended, so the request fails at once instead of using its 1000 ms.
    EXPECT_FALSE(port_->Request("tab.state", {{"tab", 1}}, 1000).answered);
}

TEST_F(HostBridge, MenusAndToolbarsOfTheFrameAreShownInTheBrowser) {
    BrowserFrame& frame = *host_->Frame(1);
    // A frame's windows as the add-ins find them.
    char className[32] = {};
    // Add-ins find their place by window class, so the parent of the site must carry this one.
    GetClassNameA(GetParent(frame.Handles().site), className, sizeof className);
    EXPECT_STREQ(className, "InternetToolbarHost");
    EXPECT_EQ(GetParent(frame.Handles().toolbarHost), frame.Handles().top);
    // The same session and window number give the same handle, while another session gives a
    // different one, so two browsers' frames don't mix.
    EXPECT_EQ(frame.Handles().toolbarHost, FrameHandlesOf("test session", 1).toolbarHost);
    EXPECT_NE(frame.Handles().toolbarHost, FrameHandlesOf("another session", 1).toolbarHost);
    EXPECT_GT(HwndToLong(frame.Handles().toolbarHost), 0) << "a positive cookie";

    extension_.OnRequest("menu.show", [](const QJsonObject& args) -> QJsonValue {
        const QJsonArray items = args["items"].toArray();
        // Answers 22 only if two items arrive and the second has the right text, so the result
        // also proves what was sent; otherwise the 0 means nothing was chosen.
        return items.size() == 2 && items[1].toObject()["text"] == "二" ? 22 : 0;
    });
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 11, u"一");
    AppendMenuW(menu, MF_STRING | MF_CHECKED, 22, u"二");
    // TPM_RETURNCMD makes the call return the chosen command id instead of sending it to the
    // window.
    EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 0, 0, frame.Handles().site, nullptr), 22);
    DestroyMenu(menu);

    HWND toolbar = CreateToolbarEx(frame.Handles().site, WS_CHILD | WS_VISIBLE, 0, 0, nullptr, 0,
                                   nullptr, 0, 0, 0, 0, 0, sizeof(TBBUTTON));
    // The toolbar expects a list of strings ended by an extra null; the written one and the
    // literal's own make the two.
    SendMessage(toolbar, TB_ADDSTRINGW, 0, reinterpret_cast<LPARAM>(u"訳す\0"));
    // Command 2000, with 0 in the last field as the index of the string just added.
    TBBUTTON button{0, 2000, TBSTATE_ENABLED, BTNS_SHOWTEXT, {}, 0, 0};
    SendMessage(toolbar, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
    extension_.Send({{"type", "toolbarShown"}, {"window", 1}});
    std::optional<QJsonObject> shown = extension_.WaitFor("toolbar", 5000, PumpOnce);
    ASSERT_TRUE(shown);
    // The toolbar may be reported more than once while it is being built. Taking messages until
    // none comes for 200 ms leaves the latest state.
    while (std::optional<QJsonObject> later = extension_.WaitFor("toolbar", 200, PumpOnce))
        shown = later;
    const QJsonArray buttons = (*shown)["buttons"].toArray();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0].toObject()["text"], "訳す");
    EXPECT_EQ(buttons[0].toObject()["id"], 2000);
    // The extension knows a toolbar by its window handle as a number and sends that number back
    // with a press.
    EXPECT_EQ(buttons[0].toObject()["toolbar"].toInteger(),
              qint64(reinterpret_cast<uintptr_t>(toolbar)));

    // A press in the browser's toolbar menu reaches the toolbar's parent.
    static WPARAM pressed = 0;
    // The callback is a plain function pointer and can't capture, which is why the pressed command
    // is kept in a static.
    SetWindowSubclass(
        frame.Handles().site,
        [](HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, UINT_PTR) {
            if (message == WM_COMMAND)
                pressed = wParam;
            return DefSubclassProc(window, message, wParam, lParam);
        },
        1, 0);
    extension_.Send({{"type", "toolbarCommand"},
                     {"window", 1},
                     {"toolbar", buttons[0].toObject()["toolbar"]},
                     {"command", 2000}});
    // For a toolbar press the high word of wParam is 0, so the whole value equals the command id.
    ASSERT_TRUE(WaitUntil([] { return pressed == 2000; }));
}

TEST(HostGreeting, NothingHappensBeforeTheGreeting) {
    StartHostApplication();
    // Declared before the port and so destroyed after it, as the fake's destructor requires.
    FakeExtension extension;
    ExtensionPort port(extension.HostReadFd(), extension.HostWriteFd());
    BrowserHost host(port);
    host.Start(nullptr);
    extension.Start();
    // Well-formed, but sent ahead of the greeting, so it must open nothing.
    extension.Send({{"type", "windowOpened"}, {"window", 1}, {"tab", 2}});
    extension.Send({{"type", "hello"}, {"session", "s"}, {"windows", QJsonArray{}}});
    extension.Send({{"type", "windowOpened"}, {"window", 3}, {"tab", 4}});
    // Window 3 was sent last. Once it is there the early message has been handled too, and the
    // missing window 1 was ignored rather than merely late.
    ASSERT_TRUE(WaitUntil([&] { return host.Frame(3) != nullptr; }));
    EXPECT_EQ(host.Frame(1), nullptr);
}

} // namespace
