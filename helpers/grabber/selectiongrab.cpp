#include "helpers/grabber/selectiongrab.h"

#include "helpers/grabber/copycommands.h"
#include "platform/desktop/userapplication.h"

#include <QEventLoop>
#include <QTimer>

namespace {

// Runs the event loop until the clipboard changes or the time is up.
bool waitForClipboard(Desktop& desktop, const bool& changed, int waitMs) {
    if (changed)
        return true;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&desktop, &Desktop::selectionChanged, &loop, [&](SelectionKind kind) {
        if (kind == SelectionKind::Clipboard)
            loop.quit();
    });
    limit.start(waitMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return changed;
}

// The copy key reaches the application, not combined with what the user
// still holds down of the hot key that started the grab.
void sendCopyKey(Desktop& desktop, const std::vector<UINT>& chord) {
    for (UINT held : {VK_MENU, VK_CONTROL, VK_SHIFT, VK_LWIN})
        if (desktop.KeyIsDown(held))
            desktop.ReleaseKey(held);
    desktop.PressChord(chord);
}

bool isTerminal(Desktop& desktop, HWND window) {
    const std::optional<WindowFacts> facts = desktop.Facts(window);
    return facts && facts->terminal;
}

} // namespace

SelectionGrab GrabFrontmostSelection(Desktop& desktop, int waitMs) {
    const HWND window = FindUserApplicationWindow(desktop);
    return window ? GrabSelectionOf(desktop, window, waitMs) : SelectionGrab{};
}

SelectionGrab GrabSelectionOf(Desktop& desktop, HWND window, int waitMs) {
    SelectionGrab grab;
    if (!window)
        return grab;

    // The selection as the application offers it, without touching the clipboard.
    const HWND primaryOwner = desktop.SelectionOwner(SelectionKind::Primary);
    if (primaryOwner && desktop.SameProgram(primaryOwner, window)) {
        const SelectionRead primary =
            desktop.ReadSelection(SelectionKind::Primary, {kUtf8TextFormat}, waitMs);
        if (primary.status == ReadStatus::TimedOut) {
            grab.outcome = SelectionGrab::TimedOut;
            return grab;
        }
        grab.outcome = SelectionGrab::Grabbed;
        grab.text = SelectionText(primary);
        if (!grab.text.empty())
            return grab;
    }

    // A terminal's selection is its PRIMARY; without one it has none to copy.
    if (isTerminal(desktop, window)) {
        grab.outcome = SelectionGrab::Grabbed;
        return grab;
    }

    // A copy through the clipboard, whose content we keep to put back.
    const SelectionRead earlier = desktop.ReadSelection(SelectionKind::Clipboard, {}, waitMs);
    bool changed = false;
    QObject guard;
    QObject::connect(&desktop, &Desktop::selectionChanged, &guard, [&](SelectionKind kind) {
        if (kind == SelectionKind::Clipboard)
            changed = true;
    });
    if (desktop.ActiveWindow() != window && !desktop.ActivateWindow(window, waitMs)) {
        grab.outcome = SelectionGrab::TimedOut;
        return grab;
    }
    sendCopyKey(desktop, {VK_CONTROL, 'C'});
    if (!waitForClipboard(desktop, changed, waitMs) && CopyCommandFor(desktop, window) != 0) {
        sendCopyKey(desktop, {VK_CONTROL, VK_INSERT});
        waitForClipboard(desktop, changed, waitMs);
    }
    if (!changed) {
        // Nothing came: the application has no selection, or is hung.
        grab.outcome =
            desktop.IsResponding(window, waitMs) ? SelectionGrab::Grabbed : SelectionGrab::TimedOut;
        return grab;
    }
    const SelectionRead copied =
        desktop.ReadSelection(SelectionKind::Clipboard, {kUtf8TextFormat}, waitMs);
    grab.outcome =
        copied.status == ReadStatus::TimedOut ? SelectionGrab::TimedOut : SelectionGrab::Grabbed;
    grab.text = SelectionText(copied);
    if (earlier.status != ReadStatus::TimedOut)
        desktop.WriteSelection(SelectionKind::Clipboard, earlier.data);
    return grab;
}
