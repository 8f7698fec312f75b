#pragma once
// Conversions between UTF-16 and 8-bit code pages, and whitespace trimming,
// shared by the framework, the document and the editor's windows.
// Code page 0 means the ANSI code page.

#include "platform/win/wintypes.h"

#include <string>
#include <string_view>

// The result ends at the first zero byte. A failed allocation throws
// HResultException (E_OUTOFMEMORY).
std::string WideToMultiByteInCodePage(std::u16string_view text, UINT codePage);
std::string WideToMultiByte(std::u16string_view text);

// Every byte is converted, zero bytes included. A failed allocation throws
// HResultException (E_OUTOFMEMORY).
std::u16string MultiByteToWideInCodePage(std::string_view text, UINT codePage);
std::u16string MultiByteToWide(std::string_view text);

// Without the leading and trailing white space characters.
std::u16string TrimWhitespace(std::u16string_view text);
