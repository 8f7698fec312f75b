#pragma once
// The handles of a browser window's frame windows. They follow from the
// browser session (which the extension keeps for as long as the browser
// runs) and the window's id, so a host started again for the same browser
// gives each window the handles it had before, while windows of another
// browser session get other handles even where their ids are the same.
// The handle of the toolbar host window is the window's key in the
// information store.

#include "platform/ui/hwnd.h"

#include <string>

struct FrameHandles {
    HWND top;
    HWND toolbarHost;
    HWND site;
};

FrameHandles FrameHandlesOf(const std::string& session, long long windowId);
