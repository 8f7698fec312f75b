/*
 * Measures and draws text by building a text-kit imager for each call and asking it for its size
 * or to draw. The wrap flag picks the same imager class in both cases, so measured sizes go with
 * what is drawn. Nothing is kept between calls.
 */
#include "framework/ledtext.h"

#include "platform/led/trivialimager.h"

#include <QPainter>

namespace {

TextFont PainterFont(const QPainter& painter) {
    return TextFontFromQFont(painter.font(), painter.pen().color());
}

// The rectangle is filled with the painter's background colour, as the
// kit's imagers erase before they draw.
QColor PainterBackground(const QPainter& painter) {
    return painter.background().color();
}

} // namespace

QSize MeasureLedText(const QFont& font, QPaintDevice* device, std::u16string_view text,
                     const QRect& rect, bool wordWrap) {
    const TextFont style = TextFontFromQFont(font);
    if (wordWrap) {
        if (rect.width() <= 0) {
            return QSize(0, 0);
        }
        // The imager needs a background colour, but white has no effect here because nothing is
        // drawn.
        TrivialWordWrappedImager imager(device, text, rect, style, Qt::white);
        return QSize(rect.width(), imager.GetTextSize().height());
    }
    TrivialImager imager(device, text, rect, style, Qt::white);
    return imager.GetTextSize();
}

QSize MeasureLedText(QPainter& painter, std::u16string_view text, int left, int top, int right,
                     int bottom, bool wordWrap) {
    // QRect takes its second corner as inside the rectangle, hence the minus one: left 10 and
    // right 110 give a corner at 109 and a width of 100.
    return MeasureLedText(painter.font(), painter.device(), text,
                          QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), wordWrap);
}

void DrawLedText(QPainter& painter, std::u16string_view text, const QRect& rect, bool wordWrap) {
    // Height counts here too, unlike in measuring, where only the width can rule out a layout.
    if (rect.width() <= 0 || rect.height() <= 0) {
        return;
    }
    if (wordWrap) {
        TrivialWordWrappedImager imager(painter.device(), text, rect, PainterFont(painter),
                                        PainterBackground(painter));
        imager.DrawText(painter);
    } else {
        TrivialImager imager(painter.device(), text, rect, PainterFont(painter),
                             PainterBackground(painter));
        imager.DrawText(painter);
    }
}
