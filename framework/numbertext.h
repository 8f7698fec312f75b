#pragma once
// Decimal texts of numbers, as code pages are named in lists and messages.

#include <cstdint>
#include <string>

std::string IntToString(int32_t value);
// The leading decimal number of the text (after blanks and a sign), 0 when there is none.
int32_t StringToInt(const std::string& text);
