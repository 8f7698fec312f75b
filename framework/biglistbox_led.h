#pragma once
// A big list box whose texts are drawn and measured with the text kit, in
// any language whatever the ANSI code page.

#include "framework/mfcbiglistbox.h"

class BigListBox_Led : public MFCBigListBox {
public:
    using MFCBigListBox::MFCBigListBox;

    void DrawItemText(QPainter& painter, const std::u16string& text, const QRect& rect,
                      bool wrap) override;
    // Sets the rectangle's right to left + width and bottom to top + height.
    int MeasureItemText(const std::u16string& text, QRect& rect, bool wrap) override;
};
