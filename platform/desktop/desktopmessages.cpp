/*
 * Passes the desktop's hot key and clipboard signals on to windows as posted messages. Hot keys
 * live in a process-wide map under ids given out here, and clipboard listeners in a list; a signal
 * looks its targets up in these when it arrives. Registering a key or adding a listener first
 * makes sure that the current desktop's signals are connected.
 */
#include "platform/desktop/desktopmessages.h"

#include "platform/desktop/desktop.h"
#include "platform/ui/windowmessage.h"

#include <QPointer>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {

struct HotKeyTarget {
    HWND window;
    int id;
    UINT modifiers;
    UINT virtualKey;
};

// Hot keys of the process by the desktop's id; the windows' ids may repeat.
std::map<int, HotKeyTarget>& hotKeys() {
    static std::map<int, HotKeyTarget> keys;
    return keys;
}

std::vector<HWND>& listeners() {
    static std::vector<HWND> windows;
    return windows;
}

void connectOnce() {
    // A test may put another desktop in place, or make a new one where an
    // old one was.
    static QPointer<Desktop> connected;
    Desktop& desktop = Desktop::Current();
    // QPointer turns null when its object is destroyed, so a new desktop at the same address does
    // not pass for the connected one.
    if (connected == &desktop)
        return;
    connected = &desktop;
    QObject::connect(&desktop, &Desktop::hotKeyPressed, [](int desktopId) {
        auto found = hotKeys().find(desktopId);
        if (found == hotKeys().end())
            return;
        const HotKeyTarget& key = found->second;
        // Modifiers in the low word, key in the high one: modifiers 2 and key 0x41 give 0x410002.
        PostMessage(key.window, WM_HOTKEY, WPARAM(key.id),
                    LPARAM(key.modifiers | (key.virtualKey << 16)));
    });
    QObject::connect(&desktop, &Desktop::selectionChanged, [](SelectionKind kind) {
        if (kind == SelectionKind::Clipboard)
            for (HWND window : listeners())
                PostMessage(window, WM_CLIPBOARDUPDATE, 0, 0);
    });
}

std::map<int, HotKeyTarget>::iterator findKey(HWND window, int id) {
    return std::find_if(hotKeys().begin(), hotKeys().end(), [&](const auto& entry) {
        return entry.second.window == window && entry.second.id == id;
    });
}

} // namespace

BOOL RegisterHotKey(HWND window, int id, UINT modifiers, UINT virtualKey) {
    connectOnce();
    // The old key goes before the new one is asked for, so after a refusal the window has none
    // under this id.
    UnregisterHotKey(window, id);
    // Takes the lowest free id: with 1 and 3 in use, 2.
    int desktopId = 1;
    while (hotKeys().count(desktopId))
        ++desktopId;
    if (!Desktop::Current().RegisterHotKey(desktopId, modifiers, virtualKey))
        return FALSE;
    hotKeys()[desktopId] = {window, id, modifiers, virtualKey};
    return TRUE;
}

BOOL UnregisterHotKey(HWND window, int id) {
    auto found = findKey(window, id);
    if (found == hotKeys().end())
        return FALSE;
    Desktop::Current().UnregisterHotKey(found->first);
    hotKeys().erase(found);
    return TRUE;
}

BOOL AddClipboardFormatListener(HWND window) {
    connectOnce();
    // Listed once at most, so a change posts one message per window.
    if (std::find(listeners().begin(), listeners().end(), window) == listeners().end())
        listeners().push_back(window);
    return TRUE;
}

BOOL RemoveClipboardFormatListener(HWND window) {
    auto found = std::find(listeners().begin(), listeners().end(), window);
    if (found == listeners().end())
        return FALSE;
    listeners().erase(found);
    return TRUE;
}
