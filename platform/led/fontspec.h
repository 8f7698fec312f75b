#pragma once
// How text looks: a font (face, size, weight and slant, underline, strike-out)
// and its colour. An incremental spec names only some of these and
// is laid over what lies below it (the default font, lower style markers).

#include "platform/win/wintypes.h"

#include <QColor>
#include <QFont>
#include <QTextCharFormat>

#include <optional>
#include <string>

struct FontSpec {
    std::u16string fontName = u"DejaVu Sans";
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor textColor = Qt::black;

    bool operator==(const FontSpec&) const = default;
};

struct IncrementalFontSpec {
    std::optional<std::u16string> fontName;
    std::optional<double> pointSize;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<bool> strikeOut;
    std::optional<QColor> textColor;

    bool operator==(const IncrementalFontSpec&) const = default;

    // Every part named.
    static IncrementalFontSpec From(const FontSpec& whole);
    // This spec laid over `below`.
    FontSpec Over(FontSpec below) const;
    // `above` laid over this one.
    void MergeIn(const IncrementalFontSpec& above);
    // The parts named, as a text format of Qt's text layout.
    QTextCharFormat AsCharFormat() const;
};

QFont MakeQFont(const FontSpec& spec);
FontSpec FontSpecFromQFont(const QFont& font, QColor textColor = Qt::black);

// A font record of the platform: a negative height is the character height
// in pixels of the screen, a positive one the cell height.
FontSpec FontSpecFromLogFont(const LOGFONTA& logFont, QColor textColor = Qt::black);
LOGFONTA LogFontFromFontSpec(const FontSpec& spec);
