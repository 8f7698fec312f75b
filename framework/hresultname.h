#pragma once
// The name of a COM failure code, with a description for some, or its
// value in hexadecimal ("0x80070002").

#include "platform/win/wintypes.h"

#include <string>

std::string HResultName(HRESULT hr);
