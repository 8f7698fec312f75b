#pragma once
// The Rich Text document the typing window puts on the clipboard beside the
// plain text: the text in the target language's code page and font, every
// byte written as a hexadecimal escape, and each character that code page
// lacks as a Unicode escape (with "?" for readers that know none), so that
// nothing of the text is lost. Line ends become paragraph ends.

#include "platform/win/wintypes.h"

#include <string>
#include <string_view>

// The RTF character set of a code page: 932 128, 936 134, 949 129, 950 136,
// 1251 204, 1252 0, any other 1.
int RtfCharsetOf(UINT codePage);

// The font's size in points: a negative height is the character height in
// pixels at `pixelsPerInch`, a positive one the cell height; 0 gives 9.
int RtfPointSize(const LOGFONTA& font, int pixelsPerInch);

// The whole document, without a terminating zero.
std::string TypingRtf(std::u16string_view text, UINT codePage, const LOGFONTA& font, int pointSize);
