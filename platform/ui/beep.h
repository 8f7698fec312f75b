#pragma once
// The notification beep, and a way for tools and tests to hear it.

#include "platform/win/wintypes.h"

#include <functional>

constexpr UINT MB_OK = 0x00;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONASTERISK = 0x40;

BOOL MessageBeep(UINT type);

// Called with the type of every beep; an empty function stops listening.
void SetMessageBeepListener(std::function<void(UINT type)> listener);
