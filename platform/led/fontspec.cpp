/*
 * Converts font descriptions between whole specs, incremental specs, Qt's font and format classes,
 * and LOGFONTA records. Specs hold sizes in points and LOGFONTA holds pixels, so those conversions
 * go through the screen's vertical resolution at 72 points to the inch. Incremental specs stack:
 * MergeIn collects the parts of higher layers into one, and Over then fills what is still unnamed
 * from a whole spec.
 */
#include "platform/led/fontspec.h"

#include "platform/win/gdifonts.h"

#include <QString>

#include <cmath>

IncrementalFontSpec IncrementalFontSpec::From(const FontSpec& whole) {
    // Filled by position, so the order here must stay that of the struct's fields.
    return {whole.fontName,  whole.pointSize, whole.bold,     whole.italic,
            whole.underline, whole.strikeOut, whole.textColor};
}

FontSpec IncrementalFontSpec::Over(FontSpec below) const {
    below.fontName = fontName.value_or(below.fontName);
    below.pointSize = pointSize.value_or(below.pointSize);
    below.bold = bold.value_or(below.bold);
    below.italic = italic.value_or(below.italic);
    below.underline = underline.value_or(below.underline);
    below.strikeOut = strikeOut.value_or(below.strikeOut);
    below.textColor = textColor.value_or(below.textColor);
    return below;
}

void IncrementalFontSpec::MergeIn(const IncrementalFontSpec& above) {
    // What counts is whether a part is named, not its value: bold named as false above bold true
    // leaves false.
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

// Parts not named are not set at all, so the format leaves them to the font it is laid over.
QTextCharFormat IncrementalFontSpec::AsCharFormat() const {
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

QFont MakeQFont(const FontSpec& spec) {
    QFont font(QString::fromStdU16String(spec.fontName));
    font.setPointSizeF(spec.pointSize);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setStrikeOut(spec.strikeOut);
    return font;
}

FontSpec FontSpecFromQFont(const QFont& font, QColor textColor) {
    FontSpec spec;
    spec.fontName = font.family().toStdU16String();
    // Qt gives a point size of -1 for a font sized in pixels; 16 pixels at 96 per inch are then 16
    // * 72 / 96 = 12 points.
    spec.pointSize = font.pointSizeF() > 0
                         ? font.pointSizeF()
                         : font.pixelSize() * 72.0 / GetScreenDeviceCaps(LOGPIXELSY);
    spec.bold = font.bold();
    spec.italic = font.italic();
    spec.underline = font.underline();
    spec.strikeOut = font.strikeOut();
    spec.textColor = textColor;
    return spec;
}

FontSpec FontSpecFromLogFont(const LOGFONTA& logFont, QColor textColor) {
    FontSpec spec;
    spec.fontName = FaceNameFromLogFont(logFont.lfFaceName).toStdU16String();
    const double pixelsPerInch = GetScreenDeviceCaps(LOGPIXELSY);
    LONG pixels = logFont.lfHeight < 0 ? -logFont.lfHeight : logFont.lfHeight;
    if (logFont.lfHeight > 0) {
        // A cell height holds the internal leading as well: scale by the
        // cell that a character height of as many pixels gives.
        LOGFONTA probe = logFont;
        // The probe uses the wanted cell height as a character height. If 20 pixels of character
        // give a cell of 25, a cell of 20 needs 20 * 20 / 25 = 16.
        probe.lfHeight = -logFont.lfHeight;
        LONG probeCell = GetFontTextMetricHeight(probe);
        if (probeCell > 0) {
            pixels = LONG(std::lround(double(pixels) * pixels / probeCell));
        }
    }
    // A height of 0 keeps the spec's default point size.
    if (pixels != 0) {
        spec.pointSize = pixels * 72.0 / pixelsPerInch;
    }
    // Weights shrink to two here, so 600 is written back by LogFontFromFontSpec as FW_BOLD.
    spec.bold = logFont.lfWeight >= 600;
    spec.italic = logFont.lfItalic != 0;
    spec.underline = logFont.lfUnderline != 0;
    spec.strikeOut = logFont.lfStrikeOut != 0;
    spec.textColor = textColor;
    return spec;
}

LOGFONTA LogFontFromFontSpec(const FontSpec& spec) {
    LOGFONTA logFont{};
    const double pixelsPerInch = GetScreenDeviceCaps(LOGPIXELSY);
    // Rounding to whole pixels can shift a size on the way back: 10 points at 96 per inch are 13.3
    // pixels, stored as -13 and read as 9.75 points.
    logFont.lfHeight = -LONG(std::lround(spec.pointSize * pixelsPerInch / 72.0));
    logFont.lfWeight = spec.bold ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = spec.italic ? 1 : 0;
    logFont.lfUnderline = spec.underline ? 1 : 0;
    logFont.lfStrikeOut = spec.strikeOut ? 1 : 0;
    logFont.lfCharSet = DEFAULT_CHARSET;
    FaceNameToLogFont(QString::fromStdU16String(spec.fontName), logFont.lfFaceName);
    return logFont;
}
