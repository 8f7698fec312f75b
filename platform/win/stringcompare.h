#pragma once
// Ordinal comparison of UTF-16 texts, code unit by code unit, optionally
// with each unit upper-cased first (the simple one-to-one case mapping).

#include "platform/win/wintypes.h"

constexpr int CSTR_LESS_THAN = 1;
constexpr int CSTR_EQUAL = 2;
constexpr int CSTR_GREATER_THAN = 3;

// A length of -1 means the text ends at its NUL. 0 for a null text.
int CompareStringOrdinal(const WCHAR* a, int aLength, const WCHAR* b, int bLength, BOOL ignoreCase);
