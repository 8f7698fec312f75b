#pragma once
// The screen's fonts in the manner of GDI: enumeration by character set with
// text metrics and font signatures, the stock variable-pitch font and the
// screen's resolution. Fonts come from fontconfig through Qt's font
// database, which needs a QGuiApplication: without one there are no fonts
// and the screen has 96 pixels per inch.

#include "platform/win/wintypes.h"

#include <QString>

#include <functional>
#include <vector>

constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int ANSI_VAR_FONT = 12;
constexpr int DEFAULT_GUI_FONT = 17;

constexpr DWORD RASTER_FONTTYPE = 0x1;
constexpr DWORD DEVICE_FONTTYPE = 0x2;
constexpr DWORD TRUETYPE_FONTTYPE = 0x4;

constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;

// Text metrics' pitch bits; TMPF_FIXED_PITCH set means variable pitch.
constexpr BYTE TMPF_FIXED_PITCH = 0x01;
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;

// Code-page bits of a font signature's first field.
constexpr DWORD FS_LATIN1 = 1u << 0;
constexpr DWORD FS_CYRILLIC = 1u << 2;
constexpr DWORD FS_GREEK = 1u << 3;
constexpr DWORD FS_HEBREW = 1u << 5;
constexpr DWORD FS_ARABIC = 1u << 6;
constexpr DWORD FS_VIETNAMESE = 1u << 8;
constexpr DWORD FS_THAI = 1u << 16;
constexpr DWORD FS_JISJAPAN = 1u << 17;
constexpr DWORD FS_CHINESESIMP = 1u << 18;
constexpr DWORD FS_WANSUNG = 1u << 19;
constexpr DWORD FS_CHINESETRAD = 1u << 20;
constexpr DWORD FS_SYMBOL = 1u << 31;

struct FONTSIGNATURE {
    DWORD fsUsb[4];
    DWORD fsCsb[2];
};

// Sizes are not filled in for enumerated fonts; weight, slant, pitch and
// character set are.
struct NEWTEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    DWORD ntmFlags;
    UINT ntmSizeEM;
    UINT ntmCellHeight;
    UINT ntmAvgWidth;
};

struct NEWTEXTMETRICEXA {
    NEWTEXTMETRICA ntmTm;
    FONTSIGNATURE ntmFontSig;
};

// One face as enumeration reports it: a font family in one character set.
struct EnumeratedFont {
    LOGFONTA logFont;
    NEWTEXTMETRICEXA textMetric;
    DWORD fontType;
};

using FONTENUMPROCA =
    std::function<int(const LOGFONTA& logFont, const NEWTEXTMETRICEXA& textMetric, DWORD fontType)>;

// Every installed family once per character set it covers.
std::vector<EnumeratedFont> InstalledFonts();

// Calls `proc` for each of `fonts` in the filter's character set (every one
// for DEFAULT_CHARSET) with the filter's face name (any when empty) until it
// returns 0. Returns the last value `proc` returned, 1 when it was not called.
int EnumFontFamiliesExA(const std::vector<EnumeratedFont>& fonts, const LOGFONTA& filter,
                        const FONTENUMPROCA& proc);
// The same over the installed fonts.
int EnumFontFamiliesExA(const LOGFONTA& filter, const FONTENUMPROCA& proc);

// A face name in a font record is 8-bit text in the ANSI code page; false
// when the family cannot be written there within the record's 32 bytes.
bool FaceNameToLogFont(const QString& family, char (&face)[LF_FACESIZE]);
QString FaceNameFromLogFont(const char (&face)[LF_FACESIZE]);

// LOGPIXELSX or LOGPIXELSY of the screen; 0 for any other index.
int GetScreenDeviceCaps(int index);

// The record of a stock font (ANSI_VAR_FONT and DEFAULT_GUI_FONT: the
// desktop's own font, with a negative character height); false for other objects or without fonts.
bool GetStockFontA(int object, LOGFONTA& logFont);

// The text-metric height (ascent plus descent) of the font the record
// selects on the screen.
LONG GetFontTextMetricHeight(const LOGFONTA& logFont);
