#pragma once
// The shared font of one language as the font page edits and stores it: a
// font record in the "Fonts" key of the common preferences, or no value when
// the font is the language's default, and its size in points on the screen.

#include "platform/win/wintypes.h"

#include <string>

// The screen's pixels per inch vertically, read once for the program's life.
int ScreenPixelsPerInch();

// The character height of a font of `points` on a screen of `pixelsPerInch`
// (negative: a character height, not a cell height).
LONG FontHeightForPoints(int points, int pixelsPerInch);
// The size in points of `font`; a font given by its cell height (or none) is
// measured on the screen.
int PointsOfFont(const LOGFONTA& font, int pixelsPerInch);

// Whether `font` looks like `defaultFont`: the same height, width, weight,
// style, pitch and family, and face name.
bool IsSameAsDefaultFont(const LOGFONTA& font, const LOGFONTA& defaultFont);

// Stores `font` as the language's shared font; a font that is the
// language's default deletes its value instead. May throw
// RegistryEntryNotFound.
void StoreLanguageFont(const std::string& language, const LOGFONTA& font);
