#pragma once
// How text looks: a font (face, size, weight and slant, underline, strike-out)
// and its colour. An incremental one names only some of these and
// is laid over what lies below it (the default font, lower style markers).

#include "platform/win/wintypes.h"

#include <QColor>
#include <QFont>
#include <QTextCharFormat>

#include <optional>
#include <string>

struct TextFont {
    std::u16string fontName = u"DejaVu Sans";
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor textColor = Qt::black;

    bool operator==(const TextFont&) const = default;
};

struct IncrementalTextFont {
    std::optional<std::u16string> fontName;
    std::optional<double> pointSize;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<bool> strikeOut;
    std::optional<QColor> textColor;

    bool operator==(const IncrementalTextFont&) const = default;

    // Every part named.
    static IncrementalTextFont From(const TextFont& whole);
    // This one laid over `below`.
    TextFont Over(TextFont below) const;
    // `above` laid over this one.
    void MergeIn(const IncrementalTextFont& above);
    // The parts named, as a text format of Qt's text layout.
    QTextCharFormat AsCharFormat() const;
};

QFont MakeQFont(const TextFont& style);
TextFont TextFontFromQFont(const QFont& font, QColor textColor = Qt::black);

// A font record of the platform: a negative height is the character height
// in pixels of the screen, a positive one the cell height.
TextFont TextFontFromLogFont(const LOGFONTA& logFont, QColor textColor = Qt::black);
LOGFONTA LogFontFromTextFont(const TextFont& style);
