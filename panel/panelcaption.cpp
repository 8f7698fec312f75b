/*
 * Paints the panel's caption and turns mouse events on it into window moves or calls to the
 * owner's callbacks. A left press records where the frame was grabbed, moves follow that offset
 * through KeptInWorkArea, and a release ends the drag.
 */
#include "panel/panelcaption.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolButton>

PanelCaption::PanelCaption(const QString& title, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 1, 1, 1);
    row->setSpacing(2);
    auto* label = new QLabel(title, this);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white"));
    // Presses on the title pass through to the caption, which handles dragging and clicks.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label, 1);
    auto* close = new QToolButton(this);
    close->setText(QString::fromUtf8("×"));
    close->setAutoRaise(true);
    close->setFixedSize(14, 14);
    close->setStyleSheet(QStringLiteral("color: white; border: none"));
    close->setToolTip(QString::fromUtf8("閉じる"));
    close->setFocusPolicy(Qt::NoFocus);
    connect(close, &QToolButton::clicked, this, [this] {
        // Looked up at each click, so the owner may set the callback after construction, or leave
        // it empty.
        if (onClose)
            onClose();
    });
    row->addWidget(close);
}

void PanelCaption::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x1f, 0x4f, 0x85));
}

void PanelCaption::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    dragging_ = true;
    // Offset from the frame's corner to the pointer: grabbed at (510, 205) with the frame at (500,
    // 200) it is (10, 5), so a pointer at (530, 215) puts the frame at (520, 210).
    grab_ = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
}

void PanelCaption::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_)
        window()->move(KeptInWorkArea(*window(), event->globalPosition().toPoint() - grab_));
}

void PanelCaption::mouseReleaseEvent(QMouseEvent* event) {
    dragging_ = false;
    if (event->button() == Qt::RightButton && onContextMenu)
        onContextMenu(event->globalPosition().toPoint());
}

// Qt sends this in place of the second press, so a double click starts no new drag.
void PanelCaption::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onDoubleClick)
        onDoubleClick();
}

QPoint KeptInWorkArea(const QWidget& window, QPoint topLeft) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return topLeft;
    const QRect area = screen->availableGeometry();
    const QSize size = window.frameGeometry().size();
    // QRect's right() is the last pixel inside, hence the + 1: in an area from 0 to 1919, a window
    // 300 wide stops at x = 1620. The outer max wins for a window wider than the area, keeping its
    // left edge visible.
    topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - size.width())));
    topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - size.height())));
    return topLeft;
}
