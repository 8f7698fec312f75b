#pragma once
// What an engine callback of a page answers for a failure it caught.

#include "platform/win/wintypes.h"

// Inside a catch block: the code a failure carries (an HResultException, a
// 32-bit code), else 0x8003001E.
HRESULT CallbackFailure();
