#pragma once
// The add-in page's message boxes, Japanese whatever the UI language,
// captioned with the settings editor's name, each with the warning icon.
// Texts are UTF-8.

#include "platform/win/wintypes.h"

#include <string>

void ShowAddinWarning(const std::string& message);
// The message, the system's text of the failure and its number:
// "%s\n%s\nstatus = %08lx".
void ShowAddinError(const std::string& message, const std::string& systemText, DWORD number);
