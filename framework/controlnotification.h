#pragma once
// Controls tell their parent of changes as the platform's controls do: a
// WM_COMMAND message with the notification code in the high word of wParam
// and the control id in the low word, sent at once. lParam names the
// control itself (its address), since child controls have no window handle
// of their own here.

#include "platform/win/wintypes.h"

class QWidget;

constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD LBN_SELCHANGE = 1;

void SendControlNotification(QWidget* control, WORD code);
// The control a notification came from.
inline QWidget* NotifyingControl(LPARAM lParam) {
    return reinterpret_cast<QWidget*>(lParam);
}
