#pragma once
// The desktop's size and work area (the primary screen without panels), as
// SystemParametersInfo and GetSystemMetrics give them.

#include "platform/win/wintypes.h"

constexpr UINT SPI_GETWORKAREA = 0x0030;
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

// Only SPI_GETWORKAREA, into a RECT; FALSE without a screen.
BOOL SystemParametersInfoA(UINT action, UINT param, void* data, UINT winIni);
// 0 for other indexes or without a screen.
int GetSystemMetrics(int index);
