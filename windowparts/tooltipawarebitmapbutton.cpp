/*
 * Paints a button from up to four pictures, chosen at paint time from its state. Loading replaces
 * all four and asks for a new layout and repaint, while GetBitmapSize holds on to the first loaded
 * size.
 */
#include "windowparts/tooltipawarebitmapbutton.h"

#include "platform/ui/qtext.h"

#include <QPainter>

ToolTipAwareBitmapButton::ToolTipAwareBitmapButton(std::string toolTipText, QWidget* parent)
    : QAbstractButton(parent) {
    // Inside the constructor this virtual call runs this class's version, not an override.
    SetToolTipText(toolTipText);
}

void ToolTipAwareBitmapButton::LoadBitmaps(const QPixmap& normal, const QPixmap& selected,
                                           const QPixmap& focused, const QPixmap& disabled) {
    normal_ = normal;
    selected_ = selected;
    focused_ = focused;
    disabled_ = disabled;
    updateGeometry();
    update();
}

QSize ToolTipAwareBitmapButton::GetBitmapSize() {
    // Asked before the bitmaps load, the size is not kept: it would stay 0 by 0.
    if (width_ < 0) {
        if (normal_.isNull())
            return {0, 0};
        width_ = normal_.width();
        height_ = normal_.height();
    }
    return {width_, height_};
}

void ToolTipAwareBitmapButton::SetToolTipText(const std::string& text) {
    toolTipText_ = text;
    setToolTip(QStringFromAnsi(text));
}

QSize ToolTipAwareBitmapButton::sizeHint() const {
    // In device-independent units, unlike GetBitmapSize: a 40 by 24 picture with pixel ratio 2
    // gives 20 by 12 here.
    return normal_.isNull() ? QSize(16, 16) : normal_.deviceIndependentSize().toSize();
}

void ToolTipAwareBitmapButton::DrawItem(QPainter& painter) {
    const QPixmap* picture = &normal_;
    // The order ranks disabled over pressed or checked, and that over focus. A missing picture
    // falls through, so a disabled but checked button without a disabled picture shows the
    // selected one.
    if (!isEnabled() && !disabled_.isNull())
        picture = &disabled_;
    else if ((isDown() || isChecked()) && !selected_.isNull())
        picture = &selected_;
    else if (hasFocus() && !focused_.isNull())
        picture = &focused_;
    painter.drawPixmap(0, 0, *picture);
}

void ToolTipAwareBitmapButton::paintEvent(QPaintEvent*) {
    if (normal_.isNull())
        return;
    try {
        QPainter painter(this);
        DrawItem(painter);
    } catch (...) {
        // A picture that fails to draw leaves the button blank.
    }
}
