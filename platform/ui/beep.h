#pragma once
// The notification beep, and a way for tools and tests to hear it.

#include "platform/ui/messageboxtypes.h"

#include <functional>

BOOL MessageBeep(UINT type);

// Called with the type of every beep; an empty function stops listening.
void SetMessageBeepListener(std::function<void(UINT type)> listener);
