#pragma once
// Small helpers for 8-bit (Shift-JIS) texts: only bytes below 0x80 are ever
// treated as letters or white space.

#include <string>
#include <string_view>

// Equal when every byte matches, ASCII letters without regard to case.
bool EqualsIgnoreCaseAscii(std::string_view a, std::string_view b);
// The text without trailing ASCII white space.
std::string TrimRight(std::string_view text);
// The last n bytes, or the whole text when it is not longer.
std::string RightPart(std::string_view text, size_t n);
