#pragma once
// A connection of our own to the X server named by DISPLAY, beside the one
// Qt keeps: atoms by name, window properties, and events. A caller waits
// for the reply or the event it needs with a time limit (a client that
// grabs the server stops every answer); the events that arrive meanwhile
// are kept and handed to the handler from the event loop.

#include <xcb/xcb.h>

#include <QByteArray>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QSocketNotifier;

struct FreeDeleter {
    void operator()(void* p) const { free(p); }
};
// An event or reply that xcb allocated.
template <class T> using XcbPtr = std::unique_ptr<T, FreeDeleter>;

struct WindowProperty {
    xcb_atom_t type = XCB_NONE;
    uint8_t format = 0;
    QByteArray bytes;
};

// The longest wait for the server's answer to one request.
constexpr int kX11ReplyMs = 1000;

class X11Connection {
public:
    // The display named, else DISPLAY's.
    explicit X11Connection(const char* display = nullptr);
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    // False when there is no X server to talk to; every other call then fails.
    bool ok() const { return connection_ != nullptr; }
    xcb_connection_t* get() const { return connection_; }
    xcb_window_t root() const { return root_; }

    // The reply to a request, or null when the server does not answer it
    // within the time: `reply<xcb_get_property_reply_t>(xcb_get_property(...))`.
    template <class Reply, class Cookie>
    XcbPtr<Reply> reply(Cookie cookie, int timeoutMs = kX11ReplyMs) {
        return XcbPtr<Reply>(static_cast<Reply*>(waitForReply(cookie.sequence, timeoutMs)));
    }
    // Whether the server has done every request sent so far within the
    // time; the errors of checked requests then come without a wait.
    bool sync(int timeoutMs = kX11ReplyMs);
    // Asks for an extension's data; it is at hand without a wait once
    // sync() says so.
    void prefetchExtension(xcb_extension_t& extension);

    xcb_atom_t atom(const std::string& name);
    std::string atomName(xcb_atom_t atom);

    std::optional<WindowProperty> property(xcb_window_t window, xcb_atom_t name,
                                           bool remove = false);
    std::vector<uint32_t> cardinals(xcb_window_t window, const std::string& name);

    // An unmapped window of ours that takes selection transfers and owns
    // what this connection owns.
    xcb_window_t helperWindow();

    // The next event that `matches`, or null when none comes within the time.
    XcbPtr<xcb_generic_event_t>
    waitFor(const std::function<bool(const xcb_generic_event_t&)>& matches, int timeoutMs);

    // Receives every other event, from the event loop.
    void setHandler(std::function<void(const xcb_generic_event_t&)> handler);

private:
    void* waitForReply(unsigned int sequence, int timeoutMs);
    // Waits until the connection's socket has data or the time is up;
    // false when the connection has failed.
    bool pollUntil(std::chrono::steady_clock::time_point end);
    // Events read while waiting for a reply wake no socket notifier.
    void keepQueuedEvents();
    void dispatch();
    void scheduleDispatch();

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    xcb_window_t helper_ = XCB_NONE;
    std::map<std::string, xcb_atom_t> atoms_;
    std::vector<XcbPtr<xcb_generic_event_t>> kept_;
    std::function<void(const xcb_generic_event_t&)> handler_;
    std::unique_ptr<QSocketNotifier> notifier_;
};
