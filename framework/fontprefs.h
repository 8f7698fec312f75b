#pragma once
// The shared font of a language: the one the user stored under
// "CommonPreferences\Fonts", or the default font of its character set.

#include "platform/win/wintypes.h"

#include <string>

// With `useStored`, a sound stored record (framework/fontrecord.h) wins;
// opening the shared "Fonts" key may throw RegistryEntryNotFound.
LOGFONTA GetFontPref(const std::string& language, bool useStored);
LOGFONTA GetFontPrefW(const std::u16string& language, bool useStored);

// The font's face, height, weight and style, with its width, angles,
// character set, precisions, quality and pitch left to the system.
LOGFONTA FaceHeightAndStyleOnly(LOGFONTA font);
