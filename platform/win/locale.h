#pragma once
// The user's default locale as a Windows locale identifier, taken from the
// message locale of the environment (LC_ALL, LC_MESSAGES, LANG in that order).

#include "platform/win/wintypes.h"

constexpr WORD LANG_NEUTRAL = 0x00;
constexpr WORD LANG_ARABIC = 0x01;
constexpr WORD LANG_CHINESE = 0x04;
constexpr WORD LANG_GERMAN = 0x07;
constexpr WORD LANG_ENGLISH = 0x09;
constexpr WORD LANG_SPANISH = 0x0a;
constexpr WORD LANG_FRENCH = 0x0c;
constexpr WORD LANG_ITALIAN = 0x10;
constexpr WORD LANG_JAPANESE = 0x11;
constexpr WORD LANG_KOREAN = 0x12;
constexpr WORD LANG_PORTUGUESE = 0x16;
constexpr WORD LANG_RUSSIAN = 0x19;
constexpr WORD SUBLANG_DEFAULT = 0x01;

constexpr LANGID MAKELANGID(WORD primary, WORD sub) {
    return LANGID((sub << 10) | primary);
}
constexpr WORD PRIMARYLANGID(LANGID id) {
    return WORD(id & 0x3ff);
}

// A language the table does not know, and the "C" and "POSIX" locales, give
// English.
LCID GetUserDefaultLCID();
LANGID GetUserDefaultLangID();
