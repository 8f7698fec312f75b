#pragma once
// The names the editor shows of itself and of the product it belongs to.
// 8-bit texts (ANSI code page).

#include "platform/win/wintypes.h"

#include <string>

// In the UI language given (0 English, 1 Japanese).
std::string ProgramDisplayName(LONG language);
// In the current UI language.
std::string ProgramDisplayName();
// The same in both languages.
std::string ProductDisplayName();
// The workspace files' type as the desktop shows it.
std::string DocumentTypeDisplayName();
