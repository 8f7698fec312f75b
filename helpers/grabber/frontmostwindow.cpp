/*
 * Takes the desktop's windows in the order it lists them and returns the first that qualifies, so
 * the answer depends on that list starting at the top. Tool titles must match whole: "Mode" is
 * skipped, "Mode 2" is not.
 */
#include "helpers/grabber/frontmostwindow.h"

namespace {

// Whole titles of the tool windows passed over.
const char16_t* const kToolWindowTitles[] = {u"Mode", u"Conv", u"msime98mode", u"msime98toolbar",
                                             u"Norton Password Manager"};

} // namespace

HWND FindFrontmostWindow(Desktop& desktop) {
    for (HWND window : desktop.WindowsInZOrder()) {
        std::optional<WindowFacts> facts = desktop.Facts(window);
        if (!facts || !facts->visible || facts->topmost || facts->title.empty())
            continue;
        bool tool = false;
        for (const char16_t* title : kToolWindowTitles)
            tool = tool || facts->title == title;
        if (!tool)
            return window;
    }
    return nullptr;
}
