#pragma once
// The class library's standard command ids of the application and the
// frame: About, Exit, Help, and the next and previous pane.

#include "platform/win/wintypes.h"

constexpr UINT ID_APP_ABOUT = 57664;
constexpr UINT ID_APP_EXIT = 57665;
constexpr UINT ID_HELP = 57670;
constexpr UINT ID_NEXT_PANE = 57680;
constexpr UINT ID_PREV_PANE = 57681;
