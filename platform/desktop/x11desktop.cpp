/*
 * Answers questions about other programs' windows, and activates them, from the properties a
 * window manager keeps on the root window, with the plain window tree and the input focus as the
 * fallback. The constructor selects the root window's events and sets the handler, and the rest
 * relies on that: ActivateWindow and IsResponding send a message and then wait on x_ for the
 * matching event, while events that no wait takes end up in handle, which turns them into signals.
 * Window ids travel as HWND values outside and as xcb_window_t inside.
 */
#include "platform/desktop/x11desktop.h"

#include "platform/desktop/accessiblecaret.h"
#include "platform/desktop/ownwindows.h"
#include "platform/desktop/processlist.h"

#include <xcb/xfixes.h>
#include <xcb/xtest.h>

#include <QGuiApplication>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

HWND toHwnd(xcb_window_t window) {
    return reinterpret_cast<HWND>(uintptr_t(window));
}

xcb_window_t toWindow(HWND window) {
    return xcb_window_t(reinterpret_cast<uintptr_t>(window));
}

xcb_window_t firstWindow(const std::optional<WindowProperty>& value) {
    if (!value || value->format != 32 || value->bytes.size() < 4)
        return XCB_NONE;
    xcb_window_t window;
    std::memcpy(&window, value->bytes.data(), 4);
    return window;
}

// An atom whose lookup failed is XCB_NONE and must not match a zero in the list.
bool hasAtom(const std::vector<uint32_t>& atoms, xcb_atom_t atom) {
    return atom != XCB_NONE && std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

} // namespace

X11Desktop::X11Desktop() {
    if (!x_.ok())
        return;
    // Answers to pings come back to the root window.
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // The property events let ActivateWindow wait for the active window to change; without the
    // substructure events IsResponding would not see a pong.
    xcb_change_window_attributes(x_.get(), x_.root(), XCB_CW_EVENT_MASK, &events);
    x_.setHandler([this](const xcb_generic_event_t& event) { handle(event); });
    selections_.onServed = [this](xcb_atom_t selection) {
        emit selectionServed(selection == selectionAtom(SelectionKind::Clipboard)
                                 ? SelectionKind::Clipboard
                                 : SelectionKind::Primary);
    };
    // The extensions' data comes in one round trip, so that no request
    // of theirs waits on the server unbounded later.
    x_.prefetchExtension(xcb_test_id);
    x_.prefetchExtension(xcb_xfixes_id);
    // Without an answer the extension data is not at hand and asking for it could block, so
    // selections are then not watched.
    if (x_.sync())
        watchSelections();
}

X11Desktop::~X11Desktop() = default;

HWND X11Desktop::ActiveWindow() {
    if (!x_.ok())
        return nullptr;
    xcb_window_t active = firstWindow(x_.property(x_.root(), x_.atom("_NET_ACTIVE_WINDOW")));
    if (active != XCB_NONE)
        return toHwnd(active);
    // Without a window manager: the top-level window that holds the focus.
    XcbPtr<xcb_get_input_focus_reply_t> focus =
        x_.reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus(x_.get()));
    xcb_window_t window = focus ? focus->focus : XCB_NONE;
    // The focus may be on a child, such as a text field, so this climbs to the window whose parent
    // is the root. None and PointerRoot are special focus values, not windows, and end the climb.
    while (window != XCB_NONE && window != XCB_INPUT_FOCUS_POINTER_ROOT && window != x_.root()) {
        XcbPtr<xcb_query_tree_reply_t> tree =
            x_.reply<xcb_query_tree_reply_t>(xcb_query_tree(x_.get(), window));
        if (!tree)
            return nullptr;
        if (tree->parent == x_.root())
            return toHwnd(window);
        window = tree->parent;
    }
    return nullptr;
}

std::optional<std::vector<HWND>> X11Desktop::ReadWindowsInZOrder() {
    std::vector<HWND> windows;
    if (!x_.ok())
        return std::nullopt;
    std::vector<uint32_t> stacking = x_.cardinals(x_.root(), "_NET_CLIENT_LIST_STACKING");
    if (stacking.empty()) {
        // Without a window manager the children of the root that name a class.
        XcbPtr<xcb_query_tree_reply_t> tree =
            x_.reply<xcb_query_tree_reply_t>(xcb_query_tree(x_.get(), x_.root()));
        if (!tree)
            return std::nullopt;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
            if (x_.property(children[i], XCB_ATOM_WM_CLASS))
                stacking.push_back(children[i]);
    }
    // Both lists run from bottom to top, so they are reversed: A, B, C comes out as C, B, A with
    // the topmost first.
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it)
        windows.push_back(toHwnd(*it));
    return windows;
}

std::optional<WindowFacts> X11Desktop::Facts(HWND handle) {
    const xcb_window_t window = toWindow(handle);
    if (!x_.ok() || window == XCB_NONE)
        return std::nullopt;
    // This reply also shows that the window still exists. The properties read later may be missing
    // one by one, and each then leaves its field at the default.
    XcbPtr<xcb_get_window_attributes_reply_t> attributes =
        x_.reply<xcb_get_window_attributes_reply_t>(xcb_get_window_attributes(x_.get(), window));
    if (!attributes)
        return std::nullopt;
    WindowFacts facts;
    if (std::optional<WindowProperty> name = x_.property(window, x_.atom("_NET_WM_NAME")))
        facts.title = QString::fromUtf8(name->bytes).toStdU16String();
    else if (std::optional<WindowProperty> old = x_.property(window, XCB_ATOM_WM_NAME))
        facts.title = QString::fromLatin1(old->bytes).toStdU16String();
    if (std::optional<WindowProperty> names = x_.property(window, XCB_ATOM_WM_CLASS)) {
        // The instance name, a zero, the class name, a zero.
        const QList<QByteArray> parts = names->bytes.split('\0');
        // "mousepad", 0, "Mousepad", 0 splits into three parts, the last one empty, and part 1 is
        // the class. A value without a zero has one part and sets no class.
        if (parts.size() > 1)
            facts.className = parts[1].toStdString();
    }
    const std::vector<uint32_t> state = x_.cardinals(window, "_NET_WM_STATE");
    // A minimised window may stay mapped, so being viewable is not enough.
    facts.visible = attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                    !hasAtom(state, x_.atom("_NET_WM_STATE_HIDDEN"));
    facts.topmost = hasAtom(state, x_.atom("_NET_WM_STATE_ABOVE"));
    // Flags 1 with field 0 refuse the keyboard; flags 2 with field 0 say nothing about input, so
    // the window counts as accepting it.
    const std::vector<uint32_t> hints = x_.cardinals(window, "WM_HINTS");
    // The input hint: flags bit 0, then the field itself.
    const bool refusesInput = hints.size() >= 2 && (hints[0] & 1) && hints[1] == 0;
    const std::vector<uint32_t> types = x_.cardinals(window, "_NET_WM_WINDOW_TYPE");
    bool passiveType = false;
    for (const char* type : {"_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_WINDOW_TYPE_DESKTOP",
                             "_NET_WM_WINDOW_TYPE_NOTIFICATION", "_NET_WM_WINDOW_TYPE_SPLASH",
                             "_NET_WM_WINDOW_TYPE_TOOLTIP"})
        passiveType = passiveType || hasAtom(types, x_.atom(type));
    facts.noActivate = refusesInput || passiveType || attributes->override_redirect;
    facts.servesOthers = !x_.cardinals(window, kServesOthersProperty).empty();
    if (std::vector<uint32_t> pid = x_.cardinals(window, "_NET_WM_PID"); !pid.empty())
        facts.processId = int32_t(pid[0]);
    facts.terminal = facts.processId > 0 && ProcessHoldsTerminal(facts.processId);
    return facts;
}

xcb_window_t X11Desktop::focusInside(xcb_window_t topLevel) {
    XcbPtr<xcb_get_input_focus_reply_t> focus =
        x_.reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus(x_.get()));
    if (!focus)
        return XCB_NONE;
    // Climbs from the focused window towards the root. Meeting topLevel on the way proves that the
    // focus is inside it, and the result is the focused window itself, not topLevel.
    for (xcb_window_t window = focus->focus;
         window != XCB_NONE && window != XCB_INPUT_FOCUS_POINTER_ROOT && window != x_.root();) {
        if (window == topLevel)
            return focus->focus;
        XcbPtr<xcb_query_tree_reply_t> tree =
            x_.reply<xcb_query_tree_reply_t>(xcb_query_tree(x_.get(), window));
        if (!tree)
            break;
        window = tree->parent;
    }
    return XCB_NONE;
}

HWND X11Desktop::FocusWindowOf(HWND topLevel) {
    if (!x_.ok())
        return topLevel;
    const xcb_window_t focus = focusInside(toWindow(topLevel));
    return focus != XCB_NONE ? toHwnd(focus) : topLevel;
}

bool X11Desktop::SameProgram(HWND a, HWND b) {
    if (!x_.ok() || !a || !b)
        return false;
    // The server gives each connection its own high bits for ids. With a mask of 0x001fffff,
    // 0x02600003 and 0x02600007 both reduce to 0x02600000 and match, while 0x02800001 gives
    // 0x02800000. A program with two connections therefore counts as two, as this one does with
    // Qt's and x_.
    const uint32_t mask = xcb_get_setup(x_.get())->resource_id_mask;
    return (toWindow(a) & ~mask) == (toWindow(b) & ~mask);
}

bool X11Desktop::ActivateWindow(HWND handle, int timeoutMs) {
    const xcb_window_t window = toWindow(handle);
    if (!x_.ok() || window == XCB_NONE)
        return false;
    // A window of ours just shown is mapped before it is asked to be active.
    if (auto* qt =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        xcb_flush(qt->connection());
    if (ActiveWindow() == handle)
        return takeInputFocus(window);
    const xcb_atom_t active = x_.atom("_NET_ACTIVE_WINDOW");
    // Only the presence of the property is tested: a window manager with nothing active may keep
    // it with the value None.
    if (!x_.property(x_.root(), active)) {
        // No window manager: raise it and give it the focus ourselves.
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(x_.get(), window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_set_input_focus(x_.get(), XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
        xcb_flush(x_.get());
        return true;
    }
    // Source 2: asked for by the user's tools, which window managers honour.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = active;
    message.data.data32[0] = 2;
    message.data.data32[1] = XCB_CURRENT_TIME;
    // Sent to the root window with the substructure masks, because the window manager listens
    // there; sent to the window itself, the request would not reach it.
    xcb_send_event(x_.get(), 0, x_.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The state is read again after each notice, since the change may have been to another
        // window. A notice that arrives during this read is kept by x_, and waitFor finds it
        // there, so none is lost between the check and the wait.
        if (ActiveWindow() == handle)
            return takeInputFocus(window);
        const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 end - std::chrono::steady_clock::now())
                                 .count());
        if (left <= 0)
            return false;
        x_.waitFor(
            [&](const xcb_generic_event_t& event) {
                if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                    return false;
                const auto& notice = reinterpret_cast<const xcb_property_notify_event_t&>(event);
                return notice.window == x_.root() && notice.atom == active;
            },
            left);
    }
}

// Active is not yet having the keyboard: the window manager may leave the
// input focus to the program, which sets it when it gets round to it. The
// keys typed meanwhile would go to the window the user left.
bool X11Desktop::takeInputFocus(xcb_window_t window) {
    if (focusInside(window) != XCB_NONE)
        return true;
    XcbPtr<xcb_get_window_attributes_reply_t> attributes =
        x_.reply<xcb_get_window_attributes_reply_t>(xcb_get_window_attributes(x_.get(), window));
    if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
        xcb_set_input_focus(x_.get(), XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    // Waits for the server to act on the focus request, so that keys sent next, even over another
    // connection, come after it. The result says that the window is active.
    x_.sync();
    return true;
}

bool X11Desktop::IsResponding(HWND handle, int timeoutMs) {
    const xcb_window_t window = toWindow(handle);
    const xcb_atom_t ping = x_.atom("_NET_WM_PING");
    // Only a window that offers the ping protocol can be tested; any other counts as responding,
    // as does every window when there is no connection.
    if (!x_.ok() || !hasAtom(x_.cardinals(window, "WM_PROTOCOLS"), ping))
        return true;
    static uint32_t serial = 0;
    // Each ping has its own stamp, so a late answer to ping 4 is not taken for the answer to ping
    // 5.
    const uint32_t stamp = ++serial;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = x_.atom("WM_PROTOCOLS");
    message.data.data32[0] = ping;
    message.data.data32[1] = stamp;
    message.data.data32[2] = window;
    xcb_send_event(x_.get(), 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    return x_.waitFor(
               [&](const xcb_generic_event_t& event) {
                   if ((event.response_type & 0x7f) != XCB_CLIENT_MESSAGE)
                       return false;
                   const auto& pong = reinterpret_cast<const xcb_client_message_event_t&>(event);
                   return pong.window == x_.root() && pong.data.data32[0] == ping &&
                          pong.data.data32[1] == stamp;
               },
               timeoutMs) != nullptr;
}

void X11Desktop::handle(const xcb_generic_event_t& event) {
    const uint8_t type = event.response_type & 0x7f;
    if (selections_.Handle(event))
        return;
    if (type == XCB_MAPPING_NOTIFY) {
        keySymbols_.clear();
    } else if (type == XCB_KEY_PRESS) {
        const auto& press = reinterpret_cast<const xcb_key_press_event_t&>(event);
        // Keeps the eight modifier bits without the locks; mouse buttons start at 0x100 and drop
        // out. Control (4), Mod1 (8) and a Num Lock on Mod2 (0x10) arrive as 0x1c and, when
        // lockMask holds 0x10, compare as 0x0c.
        const uint16_t modifiers = press.state & ~lockMask() & 0xff;
        for (const auto& [id, key] : hotKeys_)
            if (key.keyCode == press.detail && key.modifiers == modifiers)
                emit hotKeyPressed(id);
    } else if (xfixesEvent_ && type == xfixesEvent_ + XCB_XFIXES_SELECTION_NOTIFY) {
        const auto& notice = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
        if (notice.selection == selectionAtom(SelectionKind::Clipboard))
            emit selectionChanged(SelectionKind::Clipboard);
        else if (notice.selection == selectionAtom(SelectionKind::Primary))
            emit selectionChanged(SelectionKind::Primary);
    }
}

// Tries the accessible caret of the active window's process first and falls back to the pointer.
// timeoutMs limits only the caret lookup. If neither is known, the place is returned as
// constructed.
CaretPlace X11Desktop::Caret(int timeoutMs) {
    CaretPlace place;
    if (HWND active = ActiveWindow()) {
        if (std::optional<WindowFacts> facts = Facts(active); facts && facts->processId > 0)
            if (std::optional<CaretPlace> caret = AccessibleCaret(facts->processId, timeoutMs))
                return *caret;
    }
    if (std::optional<QPoint> pointer = PointerPosition()) {
        place.source = CaretPlace::Pointer;
        place.point = *pointer;
    }
    return place;
}

std::optional<QPoint> X11Desktop::PointerPosition() {
    if (!x_.ok())
        return std::nullopt;
    XcbPtr<xcb_query_pointer_reply_t> pointer =
        x_.reply<xcb_query_pointer_reply_t>(xcb_query_pointer(x_.get(), x_.root()));
    // With the pointer on another X screen the coordinates belong to that screen's root, so they
    // are not used.
    if (!pointer || !pointer->same_screen)
        return std::nullopt;
    return QPoint(pointer->root_x, pointer->root_y);
}
