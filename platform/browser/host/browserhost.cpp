/*
 * Turns the extension's messages into calls on one BrowserFrame per browser window, and sends
 * toolbars, menus and answers back through the port. handle() is the entry for messages: it checks
 * the ids, insists on a greeting first, finds the window's frame and then acts by type. In the
 * other direction, a changed toolbar is noted by window and sent later from the event loop, and a
 * band's menu is a request that waits for the user's choice. frames_ and windowOfSite_ must stay
 * in step, since toolbar changes arrive by window handle and messages by window id. stop() ends it
 * all, when the connection ends or the host is destroyed.
 */
#include "platform/browser/host/browserhost.h"

#include "platform/browser/host/hostframes.h"
#include "platform/browser/host/toolbarmirror.h"
#include "platform/browser/htmldocument.h"
#include "platform/browser/toolbarcontrol.h"
#include "platform/com/activation.h"
#include "platform/com/combstr.h"
#include "platform/ui/procedurewindows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace {

// Window, tab and frame ids are non-negative 32-bit numbers.
bool isId(const QJsonValue& value) {
    // A missing value, text or a fraction comes back as the default -1 and so fails the range
    // check. The upper bound keeps the later casts to int exact.
    const qint64 id = value.toInteger(-1);
    return id >= 0 && id <= INT32_MAX;
}

// An absent field passes, because not every message carries all three. Such a field later reads as
// 0 through toInteger(), so whoever uses it must allow for that.
bool idsValid(const QJsonObject& message, std::initializer_list<const char*> fields) {
    for (const char* field : fields)
        if (message.contains(field) && !isId(message[field]))
            return false;
    return true;
}

// The selection of the window's page as an add-in reads it.
QJsonObject readSelection(HostBrowser& browser) {
    ComPtr<IDispatch> document;
    ComPtr<IHTMLDocument2> html;
    ComPtr<IHTMLSelectionObject> selection;
    ComBstr type;
    ComPtr<IDispatch> range;
    ComPtr<IHTMLTxtRange> textRange;
    ComBstr text;
    // Each step needs the pointer the step before it filled in, and the || chain stops at the
    // first failure. The empty object returned then is what probe() takes as failure; a selection
    // without text still has both keys and counts as read.
    if (FAILED(browser.get_Document(document.put())) || FAILED(document.queryInterface(html)) ||
        FAILED(html->get_selection(selection.put())) || FAILED(selection->get_type(type.put())) ||
        FAILED(selection->createRange(range.put())) || FAILED(range.queryInterface(textRange)) ||
        FAILED(textRange->get_text(text.put())))
        return {};
    return {{"type", QString::fromStdU16String(type.str())},
            {"text", QString::fromStdU16String(text.str())}};
}

} // namespace

BrowserHost::BrowserHost(ExtensionPort& port)
    : port_(port), requests_(std::make_shared<BrowserRequests>(&port)) {
    // The listener holds this, so the destructor has to take it out again before the host is gone.
    SetToolbarChangeListener([this](HWND toolbar) { toolbarChanged(toolbar); });
}

BrowserHost::~BrowserHost() {
    stop();
    SetToolbarChangeListener(nullptr);
}

void BrowserHost::Start(std::function<void()> ended) {
    port_.Start([this](const QJsonObject& message) { handle(message); },
                [this, ended = std::move(ended)] {
                    stop();
                    if (ended)
                        ended();
                });
}

BrowserFrame* BrowserHost::Frame(qint64 window) {
    auto found = frames_.find(window);
    return found == frames_.end() ? nullptr : found->second.get();
}

void BrowserHost::stop() {
    // The frames go first, while requests_ still has its port, so bands can still reach the
    // browser as they are released. Detach() then makes requests fail for objects that outlive the
    // host through the shared pointer. Libraries are freed last, once the frames have let go of
    // their objects.
    frames_.clear();
    windowOfSite_.clear();
    requests_->Detach();
    CoFreeUnusedLibraries();
}

void BrowserHost::openFrame(qint64 window, qint64 tab) {
    // A window reported twice keeps its first frame and the bands loaded in it.
    if (frames_.count(window))
        return;
    auto frame = std::make_unique<BrowserFrame>(
        requests_, FrameHandlesOf(session_, window), int(tab),
        [this, window](HMENU menu, POINT at, HWND owner, const RECT*) {
            return showMenu(window, menu, at, owner);
        });
    BrowserFrame& opened = *frame;
    // The frame is entered in both maps before its bands load. A band that changes its toolbar or
    // opens a menu while loading is then already found by toolbarChanged() and showMenu().
    frames_[window] = std::move(frame);
    windowOfSite_[opened.Handles().site] = window;
    opened.EnableBars(requests_, window);
    opened.LoadBands();
}

void BrowserHost::handle(const QJsonObject& message) {
    const QString type = message["type"].toString();
    // Checked before anything reads the ids, since the code below narrows them to int without a
    // further check.
    if (!idsValid(message, {"window", "tab", "frame"})) {
        refuse(message, "a wrong window, tab or frame id");
        return;
    }
    if (type == "hello") {
        // session_ also serves as the mark that the greeting has come, so a second greeting
        // changes nothing. It is set before the windows open because openFrame() passes it on to
        // FrameHandlesOf().
        if (!session_.empty())
            return;
        session_ = message["session"].toString().toStdString();
        for (const QJsonValue& window : message["windows"].toArray()) {
            const QJsonObject opened = window.toObject();
            // A listed window with a bad id is skipped and the others still open; idsValid()
            // looked only at the message's top level.
            if (isId(opened["window"]) && isId(opened["tab"]))
                openFrame(opened["window"].toInteger(), opened["tab"].toInteger());
        }
        offerContextMenus();
        return;
    }
    if (session_.empty()) {
        refuse(message, "it came before the greeting");
        return;
    }
    if (type == "windowOpened") {
        openFrame(message["window"].toInteger(), message["tab"].toInteger());
        return;
    }
    // Has to come before the window lookup: a reply names no window, would read as window 0 and
    // could be reported as one the host does not have.
    if (type == "reply")
        return;
    BrowserFrame* frame = Frame(message["window"].toInteger());
    if (!frame) {
        refuse(message, "no such window");
        return;
    }
    if (type == "probe") {
        probe(*frame, message);
    } else if (type == "barCall") {
        QJsonObject reply = frame->Bars()->Call(message);
        reply["type"] = "barReply";
        reply["id"] = message["id"];
        port_.Send(reply);
    } else if (type == "windowClosed") {
        const qint64 window = message["window"].toInteger();
        // The order matters: the site handle is read from the frame, so its entry goes while the
        // frame still exists. Erasing from frames_ destroys the frame, and `frame` must not be
        // used after that.
        frame->Close();
        windowOfSite_.erase(frame->Handles().site);
        frames_.erase(window);
        shownToolbars_.erase(window);
        changedToolbars_.erase(window);
    } else if (type == "tabActivated") {
        frame->Browser().SetTab(int(message["tab"].toInteger()));
    } else if (type == "navigating" || type == "navigated" || type == "documentComplete") {
        // A frame stands for the tab last activated in its window. With tab 5 active, a navigation
        // in tab 7 raises no event for the add-ins.
        if (message["tab"].toInteger() != frame->Browser().Tab())
            return;
        const std::u16string url = message["url"].toString().toStdU16String();
        if (type == "navigating")
            frame->Browser().FireBeforeNavigate(url);
        else if (type == "navigated")
            frame->Browser().FireNavigateComplete(url);
        else
            frame->Browser().FireDocumentComplete(int(message["frame"].toInteger()), url);
    } else if (type == "toolbarShown") {
        // Sent even when nothing has changed since the last time, unlike the sync after a toolbar
        // change.
        sendToolbar(message["window"].toInteger(), *frame, true);
        frame->ShowBands();
    } else if (type == "toolbarCommand" || type == "toolbarDropDown") {
        pressToolbar(*frame, message, type == "toolbarDropDown");
    } else if (type == "contextCommand") {
        runContextCommand(*frame, message);
    } else if (type == "barOpened") {
        const int page = int(message["page"].toInteger());
        frame->Bars()->Opened(page);
        if (HRESULT hr = frame->ShowBarOfPage(page); FAILED(hr))
            std::fprintf(stderr, "browser host: no bar shows the side panel's page (%08x)\n",
                         unsigned(hr));
    } else if (type == "barClosed") {
        frame->Bars()->Closed(int(message["page"].toInteger()));
    }
}

// The sender learns at once that the host cannot act on its message: a
// probe or a bar's call gets its failed answer, any other message a
// refusal naming it; the host's standard error tells the user why.
void BrowserHost::refuse(const QJsonObject& message, const char* why) {
    const QString type = message["type"].toString();
    std::fprintf(stderr, "browser host: refused a message (%s): %s\n", qPrintable(type), why);
    if (type == "reply")
        return;
    // A probe with id 4 for an unknown window gets a probeReply with id 4 and the error "no such
    // window". A windowOpened with window -1 gets "refused" naming windowOpened, without a window
    // field, as -1 is no id.
    QJsonObject answer{{"error", why}};
    if (type == "probe" || type == "barCall") {
        answer["type"] = type == "probe" ? "probeReply" : "barReply";
        answer["id"] = message["id"];
    } else {
        answer["type"] = "refused";
        answer["message"] = type;
        if (isId(message["window"]))
            answer["window"] = message["window"];
    }
    port_.Send(answer);
}

void BrowserHost::pressToolbar(BrowserFrame& frame, const QJsonObject& message, bool dropDown) {
    const qint64 wanted = message["toolbar"].toInteger();
    for (HWND toolbar : frame.Toolbars()) {
        // The number from the message is only compared with the frame's own toolbars and never
        // turned into a handle. One that belongs to another window, or to a toolbar since
        // destroyed, matches nothing and the press is dropped.
        if (qint64(reinterpret_cast<uintptr_t>(toolbar)) != wanted)
            continue;
        const int command = int(message["command"].toInteger());
        if (dropDown)
            DropDownToolbarButton(toolbar, command);
        else
            ClickToolbarButton(toolbar, command);
    }
}

void BrowserHost::offerContextMenus() {
    // The list is kept because the ids sent are places in it counted from 1: the third entry goes
    // out as 3 and runContextCommand() reads it back at index 2. Reordering the list after this
    // would run the wrong entry.
    contextEntries_ = ReadMenuExtEntries();
    QJsonArray items;
    for (size_t i = 0; i < contextEntries_.size(); ++i)
        items.append(QJsonObject{{"id", qint64(i + 1)},
                                 {"title", QString::fromStdU16String(contextEntries_[i].text)}});
    port_.Send({{"type", "contextMenus"}, {"items", items}});
}

// The entry's page runs with the window of the frame the menu was opened on.
void BrowserHost::runContextCommand(BrowserFrame& frame, const QJsonObject& message) {
    const qint64 item = message["item"].toInteger();
    // A missing item reads as 0, which is no entry's id.
    if (item < 1 || size_t(item) > contextEntries_.size())
        return;
    ComPtr<IDispatch> window(MakeComObject<HostWindow>(requests_, &frame.Browser(),
                                                       int(message["tab"].toInteger()),
                                                       int(message["frame"].toInteger()))
                                 .get());
    if (HRESULT hr = RunMenuExtPage(contextEntries_[size_t(item) - 1].address, window.get());
        FAILED(hr))
        std::fprintf(stderr, "browser host: the context menu's entry failed (%08x)\n",
                     unsigned(hr));
}

UINT BrowserHost::showMenu(qint64 window, HMENU menu, POINT at, HWND owner) {
    QJsonObject args{{"window", window}, {"items", MenuItemsMessage(MenuItems(menu))}};
    // A band's menu opens in its page, where the band asked for it.
    BrowserFrame* frame = Frame(window);
    // ScreenToClient() rewrites `at` in place, so x and y are relative to the owner's window: with
    // its client area starting at (300, 200), a menu at (320, 250) is sent as (20, 50). An owner
    // that belongs to no page, or a failed conversion, leaves out all three fields.
    if (const int page = frame ? frame->Bars()->PageOfWindow(owner) : 0;
        page && ScreenToClient(owner, &at)) {
        args["page"] = page;
        args["x"] = qint64(at.x);
        args["y"] = qint64(at.y);
    }
    // Waits without a limit, since the user may leave the menu open for as long as they like.
    ExtensionPort::Reply reply = port_.Request("menu.show", args, INFINITE);
    if (!reply.answered || !reply.error.isEmpty())
        return 0;
    const qint64 chosen = reply.value.toInteger();
    // 0 means nothing was chosen. The range is checked before the cast, which would otherwise turn
    // 4294967297 into command 1.
    return chosen > 0 && chosen <= UINT32_MAX ? UINT(chosen) : 0;
}

void BrowserHost::probe(BrowserFrame& frame, const QJsonObject& message) {
    QJsonObject reply{{"type", "probeReply"}, {"id", message["id"]}};
    if (message["op"].toString() != "selectionText") {
        reply["error"] = "no such probe";
    } else {
        // How long the read takes an add-in, and the browser's share of
        // that, for the benchmark.
        const auto start = std::chrono::steady_clock::now();
        // The counter keeps running over all requests, so only its difference belongs to this
        // read: 120 before and 128 after give 8 ms.
        const double browserBefore = ExtensionPort::BrowserMilliseconds();
        QJsonObject selection = readSelection(frame.Browser());
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        if (selection.isEmpty()) {
            reply["error"] = "the selection could not be read";
        } else {
            selection["ms"] = took.count();
            selection["browserMs"] = ExtensionPort::BrowserMilliseconds() - browserBefore;
            reply["value"] = selection;
        }
    }
    port_.Send(reply);
}

void BrowserHost::toolbarChanged(HWND toolbar) {
    // A toolbar is matched by its direct parent, which has to be a frame's site window; others are
    // ignored.
    auto found = windowOfSite_.find(GetParent(toolbar));
    if (found == windowOfSite_.end())
        return;
    changedToolbars_.insert(found->second);
    scheduleToolbarSync();
}

// After the window messages queued meanwhile have run (a band's refresh,
// for one): they may change the toolbars further.
void BrowserHost::scheduleToolbarSync() {
    // Many changes in a row share one queued sync.
    if (std::exchange(syncQueued_, true))
        return;
    // context_ ties the call to the host: destroying it drops a call still waiting. The flag is
    // cleared before the sync, so a change made during it queues another.
    QTimer::singleShot(0, &context_, [this] {
        syncQueued_ = false;
        syncToolbars();
    });
}

void BrowserHost::syncToolbars() {
    // The set is emptied before sending, so windows that change meanwhile are kept for the next
    // sync. A window closed since it was noted has no frame and is skipped.
    for (qint64 window : std::exchange(changedToolbars_, {}))
        if (BrowserFrame* frame = Frame(window))
            sendToolbar(window, *frame, false);
}

void BrowserHost::sendToolbar(qint64 window, BrowserFrame& frame, bool always) {
    const QJsonArray buttons = ToolbarButtonsMessage(frame.Toolbars());
    const QByteArray shown = QJsonDocument(buttons).toJson(QJsonDocument::Compact);
    // A window not sent before has an empty entry here, which differs even from the "[]" of a
    // window without buttons, so its first state is sent.
    if (!always && shownToolbars_[window] == shown)
        return;
    shownToolbars_[window] = shown;
    port_.Send({{"type", "toolbar"}, {"window", window}, {"buttons", buttons}});
}
