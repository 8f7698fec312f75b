#pragma once
// A scan of a whole buffer for the Japanese encoding it is written in.

#include "framework/japanesecodetype.h"

#include <cstddef>

// One of kCodeTypeUndecided to kCodeTypeEucOrShiftJis. A byte 0xFF ends the
// scan as the end of the buffer does.
JapaneseCodeType ScanJapaneseCodeType(const char* bytes, size_t count);
