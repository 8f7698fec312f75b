/*
 * Holds X selections for this program and serves them to others. Hold takes ownership at a server
 * time and keeps the data in held_; Handle gets the connection's events, drops a holding that was
 * lost, passes requests to serve and moves running transfers on. serve lets answer turn the held
 * data into the wanted target and writes it to the requestor's property, whole or, if too large
 * for one request, as an INCR transfer kept in transfers_. Each deletion of that property then
 * brings one sendPiece, until an empty piece ends it. Events must keep reaching Handle, or
 * requests go unanswered and transfers stand still.
 */
#include "platform/desktop/x11selectionserver.h"

#include <QString>

#include <algorithm>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// A transfer whose requestor takes no piece for this long is given up.
constexpr auto kTransferPatience = std::chrono::seconds(5);

// Text targets other programs ask for, all answered from the UTF-8 text.
constexpr const char* kTextTargets[] = {"UTF8_STRING", "TEXT", kUtf8TextFormat, "text/plain",
                                        "STRING"};

// The atoms as raw 32-bit values in native byte order, as a property of format 32 takes them:
// three atoms make 12 bytes.
QByteArray atomList(const std::vector<xcb_atom_t>& atoms) {
    return QByteArray(reinterpret_cast<const char*>(atoms.data()), qsizetype(atoms.size() * 4));
}

} // namespace

X11SelectionServer::X11SelectionServer(X11Connection& x) : x_(x) {}

// Gets the server's clock from the property notice that a write to the helper window causes.
// XCB_CURRENT_TIME stands for failure, which Hold relies on.
xcb_timestamp_t X11SelectionServer::serverTime() {
    const xcb_window_t helper = x_.helperWindow();
    const xcb_atom_t stamp = x_.atom("QN_TIMESTAMP");
    if (helper == XCB_NONE || stamp == XCB_NONE)
        return XCB_CURRENT_TIME;
    // Appending nothing changes nothing but tells the time.
    xcb_change_property(x_.get(), XCB_PROP_MODE_APPEND, helper, stamp, XCB_ATOM_INTEGER, 32, 0,
                        nullptr);
    XcbPtr<xcb_generic_event_t> notice = x_.waitFor(
        [&](const xcb_generic_event_t& event) {
            if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                return false;
            const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            return change.window == helper && change.atom == stamp;
        },
        kX11ReplyMs);
    return notice ? reinterpret_cast<const xcb_property_notify_event_t*>(notice.get())->time
                  : XCB_CURRENT_TIME;
}

bool X11SelectionServer::Hold(xcb_atom_t selection, const SelectionData& data) {
    const xcb_window_t helper = x_.helperWindow();
    const xcb_timestamp_t now = serverTime();
    // A real time is required, as Handle and serve compare event times with it; with
    // XCB_CURRENT_TIME, which is 0, no event would count as older than the holding. A holding from
    // before is left as it was.
    if (helper == XCB_NONE || now == XCB_CURRENT_TIME)
        return false;
    xcb_set_selection_owner(x_.get(), helper, selection, now);
    // Taking a selection has no reply, and the server silently ignores it if its time is older
    // than the last change. Reading the owner back is what tells whether it worked.
    XcbPtr<xcb_get_selection_owner_reply_t> owner =
        x_.reply<xcb_get_selection_owner_reply_t>(xcb_get_selection_owner(x_.get(), selection));
    if (!owner || owner->owner != helper) {
        // Someone else owns the selection, or we can't tell, so older data must not be offered as
        // ours.
        held_.erase(selection);
        return false;
    }
    held_[selection] = Holding{data, now};
    return true;
}

// Points into held_, so it must not be kept past a later Hold or a Handle that drops the holding;
// null when the selection is not held here.
const SelectionData* X11SelectionServer::Held(xcb_atom_t selection) const {
    auto found = held_.find(selection);
    return found == held_.end() ? nullptr : &found->second.data;
}

// Returns true when the event was for this server and is dealt with, false to leave it to others.
bool X11SelectionServer::Handle(const xcb_generic_event_t& event) {
    const xcb_window_t helper = x_.helperWindow();
    switch (event.response_type & 0x7f) {
    case XCB_SELECTION_CLEAR: {
        const auto& clear = reinterpret_cast<const xcb_selection_clear_event_t&>(event);
        if (clear.owner != helper)
            return false;
        auto found = held_.find(clear.selection);
        // A notice older than our taking of it is about the holder before.
        if (found != held_.end() && clear.time >= found->second.since)
            held_.erase(found);
        return true;
    }
    case XCB_SELECTION_REQUEST: {
        const auto& request = reinterpret_cast<const xcb_selection_request_event_t&>(event);
        if (request.owner != helper)
            return false;
        serve(request);
        return true;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        // Only a deletion asks for a next piece; the new values we write ourselves are reported as
        // well.
        if (change.state != XCB_PROPERTY_DELETE)
            return false;
        for (Transfer& transfer : transfers_)
            if (transfer.requestor == change.window && transfer.property == change.atom) {
                sendPiece(transfer);
                // This may erase from transfers_, which the loop is walking, so the return must
                // follow at once.
                dropStaleTransfers();
                return true;
            }
        return false;
    }
    default:
        return false;
    }
}

// Turns the holding into the bytes and type for one target; nothing returned means the target
// can't be served, and serve then refuses it.
std::optional<X11SelectionServer::Answer> X11SelectionServer::answer(const Holding& holding,
                                                                     xcb_atom_t target) {
    Answer answer;
    const auto text = holding.data.find(kUtf8TextFormat);
    if (target == x_.atom("TARGETS")) {
        // The text names are listed only if UTF-8 text is held, as they are all made from it; the
        // other formats go by their own names.
        std::vector<xcb_atom_t> targets{x_.atom("TARGETS"), x_.atom("TIMESTAMP")};
        for (const auto& [format, bytes] : holding.data)
            if (format != kUtf8TextFormat)
                targets.push_back(x_.atom(format));
        if (text != holding.data.end())
            for (const char* name : kTextTargets)
                targets.push_back(x_.atom(name));
        answer.type = XCB_ATOM_ATOM;
        answer.format = 32;
        answer.bytes = atomList(targets);
        return answer;
    }
    // The time at which the selection was taken, not that of the request.
    if (target == x_.atom("TIMESTAMP")) {
        answer.type = XCB_ATOM_INTEGER;
        answer.format = 32;
        answer.bytes = QByteArray(reinterpret_cast<const char*>(&holding.since), 4);
        return answer;
    }
    if (text != holding.data.end()) {
        // STRING means Latin-1, so it has to be caught before the loop, whose list also names it
        // and would send UTF-8 under that type. Characters outside Latin-1 are lost.
        if (target == XCB_ATOM_STRING) {
            answer.type = XCB_ATOM_STRING;
            answer.bytes = QString::fromUtf8(text->second).toLatin1();
            return answer;
        }
        for (const char* name : kTextTargets)
            if (target == x_.atom(name)) {
                // TEXT lets the holder choose; UTF-8 is ours.
                answer.type = target == x_.atom("TEXT") ? x_.atom("UTF8_STRING") : target;
                answer.bytes = text->second;
                return answer;
            }
    }
    for (const auto& [format, bytes] : holding.data)
        if (format != kUtf8TextFormat && target == x_.atom(format)) {
            answer.type = target;
            answer.bytes = bytes;
            return answer;
        }
    return std::nullopt;
}

// Each request gets a notice, even a refused one, so the requestor need not wait for its own time
// limit.
void X11SelectionServer::serve(const xcb_selection_request_event_t& request) {
    // Programs of the old conventions name no property: the target serves.
    const xcb_atom_t property = request.property != XCB_NONE ? request.property : request.target;
    xcb_selection_notify_event_t notice{};
    notice.response_type = XCB_SELECTION_NOTIFY;
    notice.time = request.time;
    notice.requestor = request.requestor;
    notice.selection = request.selection;
    notice.target = request.target;
    // Starts out as a refusal; the property is filled in only once data has been written.
    notice.property = XCB_NONE;
    auto found = held_.find(request.selection);
    // A request from before we took the selection is for the holder before.
    const bool current = found != held_.end() &&
                         (request.time == XCB_CURRENT_TIME || request.time >= found->second.since);
    if (std::optional<Answer> given =
            current ? answer(found->second, request.target) : std::nullopt) {
        // The maximum is counted in units of 4 bytes, and 64 bytes are kept back for the request's
        // own header. A maximum of 65535 gives pieces of 262076 bytes.
        const qsizetype piece = qsizetype(xcb_get_setup(x_.get())->maximum_request_length) * 4 - 64;
        if (given->bytes.size() <= piece) {
            // The length is counted in items of the format, not in bytes: 12 bytes of atoms at
            // format 32 are 3 items.
            xcb_change_property(x_.get(), XCB_PROP_MODE_REPLACE, request.requestor, property,
                                given->type, given->format,
                                uint32_t(given->bytes.size() / (given->format / 8)),
                                given->bytes.constData());
        } else {
            // In pieces: the requestor deletes the property for each next one.
            const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
            // Must come before the INCR mark is written: the requestor's deletion of that mark
            // asks for the first piece, and would go unnoticed if we weren't watching the window
            // yet.
            xcb_change_window_attributes(x_.get(), request.requestor, XCB_CW_EVENT_MASK, &events);
            const uint32_t size = uint32_t(given->bytes.size());
            xcb_change_property(x_.get(), XCB_PROP_MODE_REPLACE, request.requestor, property,
                                x_.atom("INCR"), 32, 1, &size);
            // The transfer keeps its own bytes, so a later Hold or the loss of the selection
            // doesn't change what is being sent.
            transfers_.push_back(Transfer{request.requestor, property, given->type,
                                          std::move(given->bytes), 0, Clock::now()});
        }
        notice.property = property;
    }
    // Sent after the property is written, so the requestor finds the data, or the INCR mark, when
    // it looks.
    xcb_send_event(x_.get(), 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notice));
    xcb_flush(x_.get());
    dropStaleTransfers();
    // Told last: what is told may take the selection anew.
    if (onServed && notice.property != XCB_NONE && request.target != x_.atom("TARGETS") &&
        request.target != x_.atom("TIMESTAMP"))
        onServed(request.selection);
}

// Sends what follows the bytes already sent. With pieces of 262076, 600000 bytes go as 262076,
// 262076 and 75848, then an empty one.
void X11SelectionServer::sendPiece(Transfer& transfer) {
    const qsizetype piece = qsizetype(xcb_get_setup(x_.get())->maximum_request_length) * 4 - 64;
    const qsizetype size = std::min(piece, transfer.bytes.size() - transfer.sent);
    // The last piece is empty, and ends the transfer.
    xcb_change_property(x_.get(), XCB_PROP_MODE_REPLACE, transfer.requestor, transfer.property,
                        transfer.type, 8, uint32_t(size),
                        transfer.bytes.constData() + transfer.sent);
    xcb_flush(x_.get());
    transfer.lastStep = Clock::now();
    transfer.sent += size;
    if (size > 0)
        return;
    // Marks the transfer as finished instead of erasing it, since the caller still holds a
    // reference into transfers_; dropStaleTransfers removes it. It also keeps this transfer out of
    // the search below.
    const xcb_window_t requestor = std::exchange(transfer.requestor, XCB_NONE);
    if (std::none_of(transfers_.begin(), transfers_.end(),
                     [&](const Transfer& other) { return other.requestor == requestor; })) {
        // The event mask belongs to the window, not to one transfer, so we stop watching only when
        // no other transfer goes to the same requestor.
        const uint32_t events = XCB_EVENT_MASK_NO_EVENT;
        xcb_change_window_attributes(x_.get(), requestor, XCB_CW_EVENT_MASK, &events);
        xcb_flush(x_.get());
    }
}

// Removes finished transfers and those whose requestor went quiet. Every piece renews lastStep, so
// the patience applies between pieces and a long transfer may take far more than that in all. It
// runs after a served request or a sent piece, not on a timer, so a stalled transfer can stay
// until the next of these.
void X11SelectionServer::dropStaleTransfers() {
    const Clock::time_point now = Clock::now();
    std::erase_if(transfers_, [&](const Transfer& transfer) {
        return transfer.requestor == XCB_NONE || now - transfer.lastStep > kTransferPatience;
    });
}
