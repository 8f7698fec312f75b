/*
 * Picks the first window that passes the filter, trying the active one before the stacking order
 * from the top.
 */
#include "platform/desktop/userapplication.h"

#include <algorithm>

#include <unistd.h>

namespace {

// Whole titles of the tool windows that float above applications.
const char16_t* const kToolWindowTitles[] = {u"Mode", u"Conv", u"msime98mode", u"msime98toolbar",
                                             u"Norton Password Manager"};

bool passedOver(const std::optional<WindowFacts>& facts) {
    // No facts means the window could not be described, for instance because it closed after being
    // listed.
    if (!facts || !facts->visible || facts->topmost || facts->noActivate || facts->servesOthers ||
        facts->title.empty() || facts->processId == int32_t(getpid()))
        return true;
    return std::any_of(std::begin(kToolWindowTitles), std::end(kToolWindowTitles),
                       [&](const char16_t* title) { return facts->title == title; });
}

} // namespace

HWND FindUserApplicationWindow(Desktop& desktop) {
    std::vector<HWND> candidates = desktop.WindowsInZOrder();
    // The active window may then be in the list twice, which costs only a second look when it was
    // passed over.
    if (HWND active = desktop.ActiveWindow())
        candidates.insert(candidates.begin(), active);
    for (HWND window : candidates)
        if (!passedOver(desktop.Facts(window)))
            return window;
    return nullptr;
}
