// The clipboard and the PRIMARY selection of the X11 desktop: read through
// our own connection with a time limit on every transfer (INCR transfers
// included), held and served by our own connection (X11SelectionServer),
// and watched through XFixes. What another part of this program put on
// them through Qt's clipboard is read from Qt.

#include "platform/desktop/x11desktop.h"

#include <xcb/xfixes.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <chrono>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// A deadline already passed gives 0, not a negative wait. Steps that share one deadline call this
// before each wait, so together they stay within the limit.
int millisecondsLeft(Clock::time_point end) {
    return std::max(
        0, int(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count()));
}

// Qt's clipboard needs a QGuiApplication. With a plain QCoreApplication, or no application object
// at all, the cast gives null and callers do without Qt.
QClipboard* qtClipboard() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
               ? QGuiApplication::clipboard()
               : nullptr;
}

// What another part of this program put on the selection through Qt's
// clipboard; null when that is not the holder.
const QMimeData* heldThroughQt(SelectionKind kind) {
    // Ownership is asked first, so that mimeData is read only for what this process itself put
    // there and not for another program's selection.
    QClipboard* clipboard = qtClipboard();
    if (!clipboard || !(kind == SelectionKind::Clipboard ? clipboard->ownsClipboard()
                                                         : clipboard->ownsSelection()))
        return nullptr;
    return clipboard->mimeData(kind == SelectionKind::Clipboard ? QClipboard::Clipboard
                                                                : QClipboard::Selection);
}

} // namespace

// PRIMARY is predefined in the X protocol; CLIPBOARD has to be looked up by name.
xcb_atom_t X11Desktop::selectionAtom(SelectionKind kind) {
    return kind == SelectionKind::Primary ? xcb_atom_t(XCB_ATOM_PRIMARY) : x_.atom("CLIPBOARD");
}

// Has the server report changes of owner to the helper window. Without XFixes it returns early and
// xfixesEvent_ is left as it was.
void X11Desktop::watchSelections() {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(x_.get(), &xcb_xfixes_id);
    if (!extension || !extension->present)
        return;
    // The version must be asked before the extension's other requests.
    if (!x_.reply<xcb_xfixes_query_version_reply_t>(xcb_xfixes_query_version(x_.get(), 5, 0)))
        return;
    // Extension events are numbered from a base the server picks, so it is kept for recognizing
    // them later.
    xfixesEvent_ = extension->first_event;
    // Besides a new owner, the death of the owner's window or connection also changes the
    // selection, as it leaves it without a holder.
    for (SelectionKind kind : {SelectionKind::Clipboard, SelectionKind::Primary})
        xcb_xfixes_select_selection_input(
            x_.get(), x_.helperWindow(), selectionAtom(kind),
            XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(x_.get());
}

// Null means either no owner (window 0) or no reply from the server.
HWND X11Desktop::SelectionOwner(SelectionKind kind) {
    if (!x_.ok())
        return nullptr;
    XcbPtr<xcb_get_selection_owner_reply_t> owner = x_.reply<xcb_get_selection_owner_reply_t>(
        xcb_get_selection_owner(x_.get(), selectionAtom(kind)));
    return owner ? reinterpret_cast<HWND>(uintptr_t(owner->owner)) : nullptr;
}

// Has the owner write the selection, converted to target, into a property of the helper window,
// and reads it from there. An empty result with timedOut untouched means refused or unreadable;
// timedOut is only ever set to true here, so the caller must start it as false.
std::optional<QByteArray> X11Desktop::convert(xcb_atom_t selection, xcb_atom_t target,
                                              int timeoutMs, bool& timedOut) {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const xcb_window_t helper = x_.helperWindow();
    const xcb_atom_t property = x_.atom("QN_SELECTION");
    // Clears what an abandoned conversion may have left, since each conversion uses the same
    // property.
    xcb_delete_property(x_.get(), helper, property);
    xcb_convert_selection(x_.get(), helper, selection, target, property, XCB_CURRENT_TIME);
    XcbPtr<xcb_generic_event_t> answer = x_.waitFor(
        [&](const xcb_generic_event_t& event) {
            // The top bit marks events sent by another client, as the owner's notice is; without
            // the mask it would not compare equal.
            if ((event.response_type & 0x7f) != XCB_SELECTION_NOTIFY)
                return false;
            const auto& notice = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
            // A late answer to an earlier request for another target or selection is passed over.
            return notice.requestor == helper && notice.selection == selection &&
                   notice.target == target;
        },
        millisecondsLeft(end));
    if (!answer) {
        timedOut = true;
        return std::nullopt;
    }
    // No property in the notice is the owner's way of refusing the target.
    if (reinterpret_cast<const xcb_selection_notify_event_t*>(answer.get())->property == XCB_NONE)
        return std::nullopt;
    std::optional<WindowProperty> value = x_.property(helper, property, true);
    if (!value)
        return std::nullopt;
    if (value->type != x_.atom("INCR"))
        return value->bytes;
    // An incremental transfer: each deletion of the property asks for the
    // next piece, an empty piece ends it.
    QByteArray whole;
    // All pieces share the deadline set at the start: a limit of 1000 ms covers the whole
    // transfer, not each piece. Bytes are returned only after the empty last piece, so a cut-off
    // transfer yields nothing rather than a part.
    for (;;) {
        XcbPtr<xcb_generic_event_t> piece = x_.waitFor(
            [&](const xcb_generic_event_t& event) {
                if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                    return false;
                const auto& notice = reinterpret_cast<const xcb_property_notify_event_t&>(event);
                // Deletions of the property are reported too; only a newly written value can be a
                // piece.
                return notice.window == helper && notice.atom == property &&
                       notice.state == XCB_PROPERTY_NEW_VALUE;
            },
            millisecondsLeft(end));
        if (!piece) {
            timedOut = true;
            return std::nullopt;
        }
        std::optional<WindowProperty> part = x_.property(helper, property, true);
        // No property: the notice was an earlier one (the INCR mark's own).
        if (!part)
            continue;
        if (part->bytes.isEmpty())
            return whole;
        whole += part->bytes;
    }
}

// Looks for the data in three places: our own selection server, Qt's clipboard, then the program
// that owns the selection. Empty formats asks for everything usable; otherwise formats that are
// not there are just left out of the result.
SelectionRead X11Desktop::ReadSelection(SelectionKind kind, const std::vector<std::string>& formats,
                                        int timeoutMs) {
    SelectionRead read;
    if (!x_.ok() || !SelectionOwner(kind))
        return read;
    if (const SelectionData* held = selections_.Held(selectionAtom(kind))) {
        // Ours: asking the server would wait on this very thread.
        for (const auto& [format, bytes] : *held)
            if (formats.empty() ||
                std::find(formats.begin(), formats.end(), format) != formats.end())
                read.data[format] = bytes;
        read.status = read.data.empty() ? ReadStatus::Empty : ReadStatus::Read;
        return read;
    }
    if (const QMimeData* mime = heldThroughQt(kind)) {
        // The same.
        for (const QString& format : mime->formats()) {
            // Qt's plain text goes under the name the rest of the code uses for UTF-8 text, and is
            // encoded again from the string to make sure it is UTF-8.
            const std::string name =
                format == "text/plain" ? std::string(kUtf8TextFormat) : format.toStdString();
            if (formats.empty() || std::find(formats.begin(), formats.end(), name) != formats.end())
                read.data[name] =
                    format == "text/plain" ? mime->text().toUtf8() : mime->data(format);
        }
        read.status = read.data.empty() ? ReadStatus::Empty : ReadStatus::Read;
        return read;
    }
    // One deadline for the target list and all conversions: with 500 ms allowed and 120 spent on
    // TARGETS, 380 are left for the data.
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const xcb_atom_t selection = selectionAtom(kind);
    bool timedOut = false;
    std::optional<QByteArray> offered =
        convert(selection, x_.atom("TARGETS"), millisecondsLeft(end), timedOut);
    if (timedOut) {
        read.status = ReadStatus::TimedOut;
        return read;
    }
    std::vector<std::string> targets;
    // TARGETS is a list of 4-byte atoms; an incomplete one at the end is ignored, so 10 bytes give
    // two. A refused TARGETS leaves the list empty, nothing is converted, and the result is Empty.
    for (int i = 0; offered && i + 4 <= offered->size(); i += 4) {
        xcb_atom_t atom;
        std::memcpy(&atom, offered->data() + i, 4);
        targets.push_back(x_.atomName(atom));
    }
    auto offers = [&](const std::string& target) {
        return std::find(targets.begin(), targets.end(), target) != targets.end();
    };
    std::vector<std::string> wanted = formats;
    // Names with a slash are taken as MIME types. Others, such as TARGETS or TIMESTAMP, are left
    // out, except UTF8_STRING, which is text under another name.
    if (wanted.empty())
        for (const std::string& target : targets)
            if (target.find('/') != std::string::npos || target == "UTF8_STRING")
                wanted.push_back(target == "UTF8_STRING" ? kUtf8TextFormat : target);
    for (const std::string& format : wanted) {
        // wanted may hold a format twice, as when an owner offers both UTF8_STRING and the UTF-8
        // text format; one transfer is enough.
        if (read.data.count(format))
            continue;
        // Text comes as UTF8_STRING from most programs, as Latin-1 STRING from old ones.
        std::vector<std::pair<std::string, bool>> sources{{format, false}};
        if (format == kUtf8TextFormat)
            sources = {{"UTF8_STRING", false}, {format, false}, {"STRING", true}};
        // The first source that delivers wins; one that is offered but then refused lets the next
        // be tried.
        for (const auto& [target, latin1] : sources) {
            if (!offers(target))
                continue;
            std::optional<QByteArray> bytes =
                convert(selection, x_.atom(target), millisecondsLeft(end), timedOut);
            // Formats read before the time ran out stay in the result, next to the TimedOut
            // status.
            if (timedOut) {
                read.status = ReadStatus::TimedOut;
                return read;
            }
            if (bytes) {
                // Callers get UTF-8 either way: the Latin-1 byte E9 (é) becomes C3 A9.
                read.data[format] = latin1 ? QString::fromLatin1(*bytes).toUtf8() : *bytes;
                break;
            }
        }
    }
    read.status = read.data.empty() ? ReadStatus::Empty : ReadStatus::Read;
    return read;
}

// Data is handed to the selection server to hold; empty data means clearing the selection instead.
bool X11Desktop::WriteSelection(SelectionKind kind, const SelectionData& data) {
    if (!x_.ok())
        return false;
    const xcb_atom_t selection = selectionAtom(kind);
    if (!data.empty())
        return selections_.Hold(selection, data);
    // Clearing removes whichever owner there is, another program's included. With the current time
    // the server can't turn the request down as older than the last change.
    selections_.Forget(selection);
    xcb_set_selection_owner(x_.get(), XCB_NONE, selection, XCB_CURRENT_TIME);
    xcb_flush(x_.get());
    return true;
}

bool X11Desktop::OwnsSelection(SelectionKind kind) {
    return selections_.Held(selectionAtom(kind)) || heldThroughQt(kind);
}
