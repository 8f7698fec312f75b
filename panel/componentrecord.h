#pragma once
// Reading one Info<N> record of the component list into a command entry.
// Each value is taken only when it has its type: numbers are REG_DWORD,
// flags REG_DWORD (any nonzero value) or REG_BINARY (its first byte),
// texts REG_SZ cut at their first NUL and at kLongestComponentText
// characters. A value that is missing or of another type leaves its field
// as it was; the icon count is kept to at most kMostComponentIcons.

#include "panel/commandentry.h"
#include "platform/registry/registry.h"

inline constexpr size_t kLongestComponentText = 259;
inline constexpr LONG kMostComponentIcons = 256;

void ReadComponentRecord(HKEY record, CommandEntry& entry);
