/*
 * Sends requests to the X server and turns its answers and events into owned values under a time
 * limit. waitForReply looks for a reply, sleeps in pollUntil and looks again until the deadline.
 * Events read on the way go into kept_; waitFor searches there before it reads new ones, and
 * dispatch hands what is left to the handler. dispatch runs from the event loop, through the
 * socket notifier or a zero timer, so setHandler needs a Qt application to exist when it is
 * called.
 */
#include "platform/desktop/x11connection.h"

#include <xcb/xcbext.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <poll.h>

using Clock = std::chrono::steady_clock;

X11Connection::X11Connection(const char* display) {
    if (!display && !std::getenv("DISPLAY"))
        return;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(display, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The display string may name a screen: ":0.1" gives screenNumber 1, so the iterator moves one
    // step. If it runs out first, rem is 0 and the connection is given up.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        xcb_disconnect(connection);
        return;
    }
    connection_ = connection;
    root_ = screens.data->root;
}

X11Connection::~X11Connection() {
    // The notifier watches the connection's descriptor, which xcb_disconnect closes, so it has to
    // go first.
    notifier_.reset();
    if (connection_)
        xcb_disconnect(connection_);
}

xcb_atom_t X11Connection::atom(const std::string& name) {
    if (!connection_)
        return XCB_NONE;
    auto found = atoms_.find(name);
    if (found != atoms_.end())
        return found->second;
    XcbPtr<xcb_intern_atom_reply_t> answer = reply<xcb_intern_atom_reply_t>(
        xcb_intern_atom(connection_, 0, uint16_t(name.size()), name.data()));
    // A failed lookup is not stored, so the next call asks the server again; a found atom keeps
    // its number while this connection lives.
    xcb_atom_t atom = answer ? answer->atom : XCB_NONE;
    if (atom != XCB_NONE)
        atoms_[name] = atom;
    return atom;
}

std::string X11Connection::atomName(xcb_atom_t atom) {
    if (!connection_ || atom == XCB_NONE)
        return {};
    XcbPtr<xcb_get_atom_name_reply_t> answer =
        reply<xcb_get_atom_name_reply_t>(xcb_get_atom_name(connection_, atom));
    if (!answer)
        return {};
    return std::string(xcb_get_atom_name_name(answer.get()),
                       size_t(xcb_get_atom_name_name_length(answer.get())));
}

std::optional<WindowProperty> X11Connection::property(xcb_window_t window, xcb_atom_t name,
                                                      bool remove) {
    if (!connection_ || window == XCB_NONE || name == XCB_NONE)
        return std::nullopt;
    // The length counts units of four bytes: 0x1fffffff of them are 0x7ffffffc bytes, so the value
    // comes whole in one reply. `remove` needs that, as the server deletes a property only when
    // nothing of it is left unread.
    XcbPtr<xcb_get_property_reply_t> answer = reply<xcb_get_property_reply_t>(xcb_get_property(
        connection_, remove, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 0x1fffffff));
    if (!answer || answer->type == XCB_NONE)
        return std::nullopt;
    WindowProperty value;
    value.type = answer->type;
    value.format = answer->format;
    value.bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(answer.get())),
                             xcb_get_property_value_length(answer.get()));
    return value;
}

std::vector<uint32_t> X11Connection::cardinals(xcb_window_t window, const std::string& name) {
    std::vector<uint32_t> values;
    std::optional<WindowProperty> value = property(window, atom(name));
    if (!value || value->format != 32)
        return values;
    values.resize(size_t(value->bytes.size()) / 4);
    // An empty list (no client windows yet) has no data to copy from.
    if (!values.empty())
        std::memcpy(values.data(), value->bytes.data(), values.size() * 4);
    return values;
}

xcb_window_t X11Connection::helperWindow() {
    if (!connection_ || helper_ != XCB_NONE)
        return helper_;
    helper_ = xcb_generate_id(connection_);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, helper_, root_, -10, -10, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    xcb_flush(connection_);
    return helper_;
}

void* X11Connection::waitForReply(unsigned int sequence, int timeoutMs) {
    if (!connection_)
        return nullptr;
    xcb_flush(connection_);
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        void* answer = nullptr;
        xcb_generic_error_t* error = nullptr;
        // True also when the server answered with an error; the answer is then null, which callers
        // cannot tell from a timeout.
        if (xcb_poll_for_reply(connection_, sequence, &answer, &error)) {
            free(error);
            keepQueuedEvents();
            return answer;
        }
        if (!pollUntil(end)) {
            // Abandoned: xcb drops the reply when it comes.
            xcb_discard_reply(connection_, sequence);
            keepQueuedEvents();
            return nullptr;
        }
    }
}

// The server handles a connection's requests in order, so the reply to this small one shows that
// those before it are done.
bool X11Connection::sync(int timeoutMs) {
    return reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus(connection_), timeoutMs) !=
           nullptr;
}

void X11Connection::prefetchExtension(xcb_extension_t& extension) {
    if (connection_)
        xcb_prefetch_extension_data(connection_, &extension);
}

bool X11Connection::pollUntil(Clock::time_point end) {
    if (xcb_connection_has_error(connection_))
        return false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    // Part milliseconds are cut off: 0.7 ms left counts as 0 and ends the wait.
    if (left <= 0)
        return false;
    pollfd wait{xcb_get_file_descriptor(connection_), POLLIN, 0};
    poll(&wait, 1, int(left));
    return true;
}

void X11Connection::keepQueuedEvents() {
    bool kept = false;
    while (xcb_generic_event_t* raw = xcb_poll_for_queued_event(connection_)) {
        kept_.emplace_back(raw);
        kept = true;
    }
    if (kept)
        scheduleDispatch();
}

XcbPtr<xcb_generic_event_t>
X11Connection::waitFor(const std::function<bool(const xcb_generic_event_t&)>& matches,
                       int timeoutMs) {
    if (!connection_)
        return nullptr;
    // An event that came during an earlier wait may be the one wanted, and the socket will not
    // announce it again.
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        if (matches(**it)) {
            XcbPtr<xcb_generic_event_t> event = std::move(*it);
            kept_.erase(it);
            return event;
        }
    }
    xcb_flush(connection_);
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Everything already there is read before the time is checked, so a timeoutMs of 0 still
        // finds an event that has arrived.
        while (xcb_generic_event_t* raw = xcb_poll_for_event(connection_)) {
            XcbPtr<xcb_generic_event_t> event(raw);
            if (matches(*event))
                return event;
            kept_.push_back(std::move(event));
            scheduleDispatch();
        }
        if (!pollUntil(end))
            return nullptr;
    }
}

void X11Connection::setHandler(std::function<void(const xcb_generic_event_t&)> handler) {
    handler_ = std::move(handler);
    if (!connection_ || notifier_ || !QCoreApplication::instance())
        return;
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_),
                                                  QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { dispatch(); });
    scheduleDispatch();
}

void X11Connection::scheduleDispatch() {
    // The zero timer holds the handler back until control is in the event loop again, so it does
    // not run inside the caller's wait.
    if (handler_ && QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), [this] { dispatch(); });
}

void X11Connection::dispatch() {
    if (!connection_)
        return;
    // Taken out of the member first, because a handler that waits for a reply or an event adds to
    // kept_ while the loop below runs. The kept events are older, so they go before those read
    // now.
    std::vector<XcbPtr<xcb_generic_event_t>> events = std::move(kept_);
    kept_.clear();
    while (xcb_generic_event_t* raw = xcb_poll_for_event(connection_))
        events.emplace_back(raw);
    for (const XcbPtr<xcb_generic_event_t>& event : events)
        if (handler_)
            handler_(*event);
}
