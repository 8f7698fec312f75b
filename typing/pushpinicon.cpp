/*
 * Keeps a two-state pin and passes its changes on to the owning window. A left or right press goes
 * through toggleKeepingFocus to SetPinned, which stores the state and requests a repaint, where
 * DrawItem picks the bitmap from fPinned.
 */
#include "typing/pushpinicon.h"

#include "framework/localizedtext.h"
#include "platform/ui/resources.h"
#include "typing/keyraresources.h"
#include "typing/mainwindow.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

PushPinIcon::PushPinIcon(MainWindow* owner, QWidget* parent)
    : ToolTipAwareBitmapButton({}, parent), fOwner(owner) {
    // Wide: the ANSI code page lacks the Spanish letters.
    setToolTip(QString::fromStdU16String(ByUILanguageW(
        "Keep Visible (Ctrl+P)", "固定位置に表示 (Ctrl+P)", "Mantener visible (Ctrl+P)")));
    setFocusPolicy(Qt::NoFocus);
    LoadBitmaps(LoadBitmapResource(kPinReleasedBitmap), LoadBitmapResource(kPinnedBitmap));
}

void PushPinIcon::SetPinned(bool pinned) {
    // Setting the current state again writes no preference and saves no position.
    if (pinned == fPinned)
        return;
    fPinned = pinned;
    // Without an owner the pin still toggles and repaints, but nothing is stored.
    if (fOwner) {
        fOwner->Prefs().SetLong("WindowPinned", pinned ? 1 : 0);
        if (!pinned)
            fOwner->SavePosition();
    }
    update();
}

void PushPinIcon::DrawItem(QPainter& painter) {
    const QPixmap picture = LoadBitmapResource(fPinned ? kPinnedBitmap : kPinReleasedBitmap);
    painter.drawPixmap(rect(), picture);
}

void PushPinIcon::toggleKeepingFocus() {
    // QPointer becomes null if the widget is destroyed during the toggle, so the focus is not
    // given to a dead widget.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    SetPinned(!fPinned);
    if (focused)
        focused->setFocus();
}

void PushPinIcon::mousePressEvent(QMouseEvent* event) {
    // These presses do not reach the base class; other buttons do.
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        toggleKeepingFocus();
        event->accept();
        return;
    }
    ToolTipAwareBitmapButton::mousePressEvent(event);
}

void PushPinIcon::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click toggles again, as a press does.
    mousePressEvent(event);
}
