#pragma once
// For tests: the user's registry value "Information", as bytes.

#include "platform/win/wintypes.h"

#include <optional>
#include <string>

// None while there is no such value of type REG_BINARY.
std::optional<std::string> InformationValue();
void SetInformationValue(DWORD type, const std::string& bytes);
