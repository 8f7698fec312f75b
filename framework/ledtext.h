#pragma once
// Measuring and drawing Unicode text in a rectangle with the text kit's
// trivial imagers, in the painter's font, text colour and background colour:
// word-wrapped at the rectangle's width, or one row per line.

#include <QRect>
#include <QSize>

#include <string_view>

class QFont;
class QPainter;
class QPaintDevice;

// Word-wrapped: (the rectangle's width, the height of all rows), or (0, 0)
// for a rectangle of no width. Not wrapped: (the widest row, the height of
// all rows).
QSize MeasureLedText(QPainter& painter, std::u16string_view text, int left, int top, int right,
                     int bottom, bool wordWrap);
// The same in a font on a device (a window, an image, a printer), without
// a painter.
QSize MeasureLedText(const QFont& font, QPaintDevice* device, std::u16string_view text,
                     const QRect& rect, bool wordWrap);
void DrawLedText(QPainter& painter, std::u16string_view text, const QRect& rect, bool wordWrap);
