#pragma once
// The choice of a font for a character set from the installed fonts, and the
// default font of a language's character set in a size derived from the
// desktop's own font.

#include "platform/win/gdifonts.h"
#include "platform/win/wintypes.h"

#include <cstdint>
#include <string>
#include <vector>

// How much a face name is preferred for the character set.
int32_t FacePreference(const std::string& faceName, BYTE charset);

// The enumerated font that suits the character set best; when none has the
// character set, the best of all fonts; a zero record when there are none.
LOGFONTA FindBestFontForCharset(BYTE charset);
LOGFONTA FindBestFontForCharset(BYTE charset, const std::vector<EnumeratedFont>& fonts);

// The best font's face and character set, in the default size.
LOGFONTA DefaultFontForCharset(BYTE charset);
LOGFONTA DefaultFontForCharset(BYTE charset, const std::vector<EnumeratedFont>& fonts);

// Points of the default font for the stock variable-pitch font `stock` on a
// screen of `pixelsPerInch`: 14 above 11 points, 2 more from 7 to 11, 8 below.
int DefaultFontPointSize(const LOGFONTA& stock, int pixelsPerInch);
