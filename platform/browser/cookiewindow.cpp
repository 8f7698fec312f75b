/*
 * Finds the window whose handle serves as a browser's key, searching only direct children.
 */
#include "platform/browser/cookiewindow.h"

#include "platform/browser/webbrowser.h"
#include "platform/ui/procedurewindows.h"

#include <string_view>

HWND FindCookieWindow(HWND window) {
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[1024] = {};
        // Tests the child's own style bit, so a toolbar host still counts while its parent is
        // hidden.
        if (GetClassNameA(child, name, sizeof name) &&
            std::string_view(name) == "InternetToolbarHost" &&
            (GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE))
            return child;
    }
    return window;
}

LONG CookieOfBrowser(IWebBrowser2* browser) {
    LONG window = 0;
    if (!browser || FAILED(browser->get_HWND(&window)) || !window)
        return 0;
    return HwndToLong(FindCookieWindow(HwndFromLong(window)));
}
