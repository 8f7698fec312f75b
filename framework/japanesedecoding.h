#pragma once
// Deciding the code page of a text file's bytes (byte-order marks, the file's
// language, the Japanese encodings) and turning them into UTF-16.

#include "platform/win/wintypes.h"

#include <string>
#include <string_view>

// 1200, 1201 or 65001 for a byte-order mark, or for Unicode without one
// (UTF-16 by its zero bytes, valid UTF-8 beyond ASCII); else the language's
// code page (the ANSI one for an empty language or "English"), with EUC-JP
// (51932) or ISO-2022-JP (50220) found by a scan for Japanese or an empty
// language, and text the scan leaves open decided by the streaming detector
// or read as EUC-JP kana.
// Throws CodePageNotInstalledException for a code page that cannot convert.
UINT DetectCodePage(const char* bytes, size_t count, const std::string& language);

// Skips a byte-order mark; 1200 is UTF-16 little-endian, 1201 big-endian.
std::u16string DecodeToWide(const char* bytes, size_t count, UINT codePage);

// 51932 and 50220 through the converter to Shift-JIS, others directly.
std::u16string DecodeBytes(std::string_view bytes, UINT codePage);

// EUC-JP or ISO-2022-JP (51932 or 50220): the characters the converter to
// Shift-JIS and code page 932 give, decoded straight; when the bytes do not
// tell the encoding, they are decoded in the code page asked for. Other code
// pages are decoded directly.
std::u16string ConvertJapaneseToWide(const char* bytes, size_t count, UINT codePage);
