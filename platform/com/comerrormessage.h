#pragma once
// The text of a failure code as the system words it, for messages that
// show a failed call to the user.

#include "platform/win/wintypes.h"

#include <string>

// The system's message for the code without a trailing line end; for a
// code the system has no message for, "IDispatch error #<n>" for the codes
// of IDispatch errors (0x80040201 to 0x8004FFFF, n their low 16 bits minus
// 0x200), else "Unknown error 0x<code>".
std::string ComErrorMessage(HRESULT hr);
