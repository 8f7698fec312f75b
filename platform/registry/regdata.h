#pragma once
// Value types and data as the registry command writes and shows them: type
// names, value data made from a command-line text, and stored data as
// readable UTF-8 text.

#include "platform/win/wintypes.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A command the user got wrong, or that the registry refused; the text says
// what to do about it.
class RegCommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "REG_SZ" and the other names of the types; "0x<n>" for a type without one.
std::string RegTypeName(DWORD type);
// The types the command writes: REG_SZ, REG_DWORD, REG_BINARY and
// REG_MULTI_SZ (in any case); nothing for any other name.
std::optional<DWORD> WritableRegType(std::string_view name);

// UTF-8 to UTF-16; a RegCommandError names `what` when the text is not UTF-8.
std::u16string RegTextFromUtf8(std::string_view text, const char* what);
std::string RegTextToUtf8(std::u16string_view text);

// The bytes to store for `text` typed as `type` (one of WritableRegType's):
// REG_SZ and REG_MULTI_SZ as terminated UTF-16, the items of REG_MULTI_SZ
// split at `separator`; REG_DWORD from a decimal or 0x-hexadecimal number
// (empty is 0); REG_BINARY from pairs of hexadecimal digits.
std::vector<BYTE> RegDataFromText(DWORD type, std::string_view text, std::string_view separator);

// Stored data as text: REG_SZ and REG_EXPAND_SZ up to their terminator,
// REG_MULTI_SZ's items joined by "\0", REG_DWORD and REG_QWORD in
// hexadecimal with the decimal in brackets, and anything else (or a number
// of the wrong size) as hexadecimal bytes.
std::string RegDataToText(DWORD type, const std::vector<BYTE>& data);
