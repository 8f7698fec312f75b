#pragma once
// Code pages in the manner of MultiByteToWideChar / WideCharToMultiByte,
// over the C library's iconv with the tables that match the Windows ones;
// code page 932, which most text here is in, goes by tables read from iconv.
// The process-wide ANSI code page is 932 unless set otherwise; it is never
// taken from the Linux locale.

#include "platform/win/wintypes.h"

#include <functional>
#include <string>
#include <string_view>

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_MACCP = 2;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_UTF8 = 65001;

constexpr DWORD CP_INSTALLED = 0x1;
constexpr DWORD CP_SUPPORTED = 0x2;

constexpr DWORD MB_PRECOMPOSED = 0x1;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x8;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x80;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x400;

UINT GetACP();
UINT GetOEMCP();
// Sets the ANSI code page of the process (tests, and programs that follow a
// setting). A code page that cannot convert is refused.
BOOL SetACP(UINT codePage);

// True when the code page can be converted here.
BOOL IsValidCodePage(UINT codePage);
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE byte);

// Calls `proc` with each code page in decimal until it returns FALSE:
// CP_INSTALLED gives those that convert here, CP_SUPPORTED every one known.
using CODEPAGE_ENUMPROCA = std::function<BOOL(const char* codePage)>;
BOOL EnumSystemCodePagesA(const CODEPAGE_ENUMPROCA& proc, DWORD flags);

// As on Windows: a length of -1 means NUL-terminated (the NUL is converted
// too); a destination length of 0 asks for the size needed. Returns the
// number of units written (or needed), 0 on failure with GetLastError set to
// ERROR_INVALID_PARAMETER, ERROR_INSUFFICIENT_BUFFER or
// ERROR_NO_UNICODE_TRANSLATION.
// Invalid input without MB_ERR_INVALID_CHARS becomes the code page's default
// character (U+30FB for 932, U+FFFD for UTF-8, U+003F otherwise); a lead byte
// at the end of the input counts as invalid.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* source, int sourceLength,
                        char16_t* target, int targetLength);

// Characters the code page lacks become `defaultChar` (the code page's own,
// "?", when null) and set *usedDefaultChar.
int WideCharToMultiByte(UINT codePage, DWORD flags, const char16_t* source, int sourceLength,
                        char* target, int targetLength, const char* defaultChar,
                        BOOL* usedDefaultChar);

// The same conversions appended to a string that grows as they go, with no
// size to ask for first and no buffer in between. False, with the last error
// set, where the functions above return 0 for a failure; what was converted
// before it stays appended.
bool MultiByteToWideString(UINT codePage, DWORD flags, std::string_view source,
                           std::u16string& text);
bool WideToMultiByteString(UINT codePage, DWORD flags, std::u16string_view source,
                           std::string& text, const char* defaultChar = nullptr,
                           BOOL* usedDefaultChar = nullptr);
