/*
 * Converts 32-bit integers to decimal text and back.
 */
#include "framework/numbertext.h"

#include <cstdlib>

std::string IntToString(int32_t value) {
    return std::to_string(value);
}

int32_t StringToInt(const std::string& text) {
    return int32_t(std::atoi(text.c_str()));
}
