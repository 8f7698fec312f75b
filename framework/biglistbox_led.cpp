/*
 * Routes the list box's drawing and measuring of item texts to the text kit.
 */
#include "framework/biglistbox_led.h"

#include "framework/ledtext.h"

void BigListBox_Led::DrawItemText(QPainter& painter, const std::u16string& text, const QRect& rect,
                                  bool wrap) {
    DrawLedText(painter, text, rect, wrap);
}

int BigListBox_Led::MeasureItemText(const std::u16string& text, QRect& rect, bool wrap) {
    const QSize size = MeasureLedText(GetListFont(), viewport(), text, rect, wrap);
    // Only the right and bottom edges move, after the measurement has received the original
    // rectangle.
    rect.setWidth(size.width());
    rect.setHeight(size.height());
    return size.height();
}
