#pragma once
// Language names, GDI character sets and code pages, and which code pages
// this system can convert.

#include "platform/win/wintypes.h"

#include <cstdint>
#include <string>

// Exact, case-sensitive language names; any other name is ANSI_CHARSET.
BYTE CharsetForLanguage(const std::string& language);
// The ANSI code page of a character set; 1252 for one without its own.
UINT CodePageForCharset(BYTE charset);
UINT CodePageForLanguage(const std::string& language);
UINT CodePageForLanguageW(const std::u16string& language);

bool IsUnicodeCodePage(int32_t codePage);

// 51932 and 50220 count as installed when 932 is: they are converted through it.
bool IsCodePageInstalled(const std::string& codePage);
bool IsCodePageInstalled(int32_t codePage);
