#pragma once
// What suits a language's text: its code page, and the point size of a
// stored font height.

#include "platform/win/wintypes.h"

#include <string_view>

// By the engine's language name, exactly: 932, 949, 936, 1252 for the
// western languages, 1251 for Russian, 0 for any other name.
UINT LanguageCodePage(std::u16string_view language);

// A LOGFONT height in points on a screen of `pixelsPerInch`: a negative
// height is the character height in pixels, a positive one the cell height
// (taken as the same size); 0, the default height, is 10 points.
int FontHeightToPoints(LONG height, int pixelsPerInch);
