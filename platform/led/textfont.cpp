/*
 * Converts text styles between whole TextFonts, partial IncrementalTextFonts, Qt's fonts and
 * formats, and LOGFONTA records. Partial styles are combined with MergeIn, then Over fills the
 * gaps from a whole font, or AsCharFormat hands just the named parts to Qt. Sizes are kept in
 * points, so the conversions that meet pixels use the vertical resolution of the screen.
 */
#include "platform/led/textfont.h"

#include "platform/win/gdifonts.h"

#include <QString>

#include <cmath>

IncrementalTextFont IncrementalTextFont::From(const TextFont& whole) {
    return {whole.fontName,  whole.pointSize, whole.bold,     whole.italic,
            whole.underline, whole.strikeOut, whole.textColor};
}

// `below` is a copy, so the caller's font stays as it was. A part not named here keeps its value
// from below: with only bold named, face, size and colour come through unchanged.
TextFont IncrementalTextFont::Over(TextFont below) const {
    below.fontName = fontName.value_or(below.fontName);
    below.pointSize = pointSize.value_or(below.pointSize);
    below.bold = bold.value_or(below.bold);
    below.italic = italic.value_or(below.italic);
    below.underline = underline.value_or(below.underline);
    below.strikeOut = strikeOut.value_or(below.strikeOut);
    below.textColor = textColor.value_or(below.textColor);
    return below;
}

// A part that `above` leaves unnamed keeps its value here. Merging b into a and laying the result
// over a font gives the same as laying a over it, then b.
void IncrementalTextFont::MergeIn(const IncrementalTextFont& above) {
    auto take = [](auto& mine, const auto& theirs) {
        if (theirs) {
            mine = theirs;
        }
    };
    take(fontName, above.fontName);
    take(pointSize, above.pointSize);
    take(bold, above.bold);
    take(italic, above.italic);
    take(underline, above.underline);
    take(strikeOut, above.strikeOut);
    take(textColor, above.textColor);
}

// Unnamed parts are not set at all, not even to a default, so that they don't hide what the format
// is merged into.
QTextCharFormat IncrementalTextFont::AsCharFormat() const {
    QTextCharFormat format;
    if (fontName) {
        format.setFontFamilies({QString::fromStdU16String(*fontName)});
    }
    if (pointSize) {
        format.setFontPointSize(*pointSize);
    }
    if (bold) {
        format.setFontWeight(*bold ? QFont::Bold : QFont::Normal);
    }
    if (italic) {
        format.setFontItalic(*italic);
    }
    if (underline) {
        format.setFontUnderline(*underline);
    }
    if (strikeOut) {
        format.setFontStrikeOut(*strikeOut);
    }
    if (textColor) {
        format.setForeground(*textColor);
    }
    return format;
}

QFont MakeQFont(const TextFont& style) {
    QFont font(QString::fromStdU16String(style.fontName));
    font.setPointSizeF(style.pointSize);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setStrikeOut(style.strikeOut);
    return font;
}

TextFont TextFontFromQFont(const QFont& font, QColor textColor) {
    TextFont style;
    style.fontName = font.family().toStdU16String();
    // Qt gives -1 as the point size of a font set in pixels. Such a size is converted: 16 pixels
    // at 96 per inch make 12 points.
    style.pointSize = font.pointSizeF() > 0
                          ? font.pointSizeF()
                          : font.pixelSize() * 72.0 / GetScreenDeviceCaps(LOGPIXELSY);
    style.bold = font.bold();
    style.italic = font.italic();
    style.underline = font.underline();
    style.strikeOut = font.strikeOut();
    style.textColor = textColor;
    return style;
}

TextFont TextFontFromLogFont(const LOGFONTA& logFont, QColor textColor) {
    TextFont style;
    style.fontName = FaceNameFromLogFont(logFont.lfFaceName).toStdU16String();
    const double pixelsPerInch = GetScreenDeviceCaps(LOGPIXELSY);
    LONG pixels = logFont.lfHeight < 0 ? -logFont.lfHeight : logFont.lfHeight;
    if (logFont.lfHeight > 0) {
        // A cell height holds the internal leading as well: scale by the
        // cell that a character height of as many pixels gives.
        LOGFONTA probe = logFont;
        probe.lfHeight = -logFont.lfHeight;
        LONG probeCell = GetFontTextMetricHeight(probe);
        if (probeCell > 0) {
            // For a cell height of 20 whose probe gives a cell of 25, this makes 20 * 20 / 25 = 16
            // pixels.
            pixels = LONG(std::lround(double(pixels) * pixels / probeCell));
        }
    }
    // A height of zero names no size, so the default of TextFont stays.
    if (pixels != 0) {
        style.pointSize = pixels * 72.0 / pixelsPerInch;
    }
    style.bold = logFont.lfWeight >= 600;
    style.italic = logFont.lfItalic != 0;
    style.underline = logFont.lfUnderline != 0;
    style.strikeOut = logFont.lfStrikeOut != 0;
    style.textColor = textColor;
    return style;
}

LOGFONTA LogFontFromTextFont(const TextFont& style) {
    LOGFONTA logFont{};
    const double pixelsPerInch = GetScreenDeviceCaps(LOGPIXELSY);
    // Rounded to whole pixels, so a size may not come back exactly: 10 points at 96 per inch
    // become 13 pixels, which read back as 9.75 points.
    logFont.lfHeight = -LONG(std::lround(style.pointSize * pixelsPerInch / 72.0));
    logFont.lfWeight = style.bold ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = style.italic ? 1 : 0;
    logFont.lfUnderline = style.underline ? 1 : 0;
    logFont.lfStrikeOut = style.strikeOut ? 1 : 0;
    logFont.lfCharSet = DEFAULT_CHARSET;
    FaceNameToLogFont(QString::fromStdU16String(style.fontName), logFont.lfFaceName);
    return logFont;
}
