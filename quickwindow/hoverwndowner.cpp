/*
 * The tip is driven by polling: CheckHover weighs the time since fLastChange and the pointer's
 * place, and UpdateTip then shows the tip, moves it to another item or takes it away. fTipRect is
 * the screen rectangle of the item the tip speaks for; while the pointer stays in it the content
 * is not asked for again. HideTip clears that rectangle and restarts the delay. A press that lands
 * on the tip removes it and is sent again to the widget found at the same screen point.
 */
#include "quickwindow/hoverwndowner.h"

#include "framework/ledtext.h"
#include "framework/workarea.h"
#include "platform/desktop/ownwindows.h"
#include "platform/win/tickcount.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr QRgb kTipBackground = qRgb(255, 255, 208);
constexpr int kTipMargin = 6;

} // namespace

HoverWnd::HoverWnd(HoverWndOwner& owner, QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      fOwner(owner) {
    // Together with the tool tip type and the no-focus policy, this leaves activation and keyboard
    // focus where they were when the tip comes up.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // Shown before its first paint, the tip is of its colour, never black.
    SetWindowBackdrop(*this, QColor(kTipBackground));
}

void HoverWnd::SetLines(std::vector<std::u16string> lines) {
    fLines = std::move(lines);
    update();
}

std::u16string HoverWnd::JoinedText() const {
    std::u16string text;
    for (const std::u16string& line : fLines)
        text += line + u'\n';
    return text;
}

void HoverWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The text is drawn on the painter's background.
    painter.setBackground(QColor(kTipBackground));
    painter.fillRect(rect(), QColor(kTipBackground));
    painter.setFont(fOwner.GetTipFont());
    DrawLedText(painter, JoinedText(), rect(), false);
}

void HoverWnd::passOn(QMouseEvent* event) {
    const QPointF global = event->globalPosition();
    const QEvent::Type type = event->type();
    const Qt::MouseButton button = event->button();
    const Qt::MouseButtons buttons = event->buttons();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Gone before the window beneath is looked for.
    hide();
    // HideTip only queues the deletion with deleteLater, so the tip is still a live object while
    // its own handler finishes.
    fOwner.HideTip();
    QWidget* beneath = QApplication::widgetAt(global.toPoint());
    if (!beneath)
        return;
    // The type is kept, so a double click arrives as a double click; only the local position is
    // worked out anew, for the receiver.
    QMouseEvent readdressed(type, beneath->mapFromGlobal(global), global, button, buttons,
                            modifiers);
    QApplication::sendEvent(beneath, &readdressed);
}

void HoverWnd::mousePressEvent(QMouseEvent* event) {
    passOn(event);
}

void HoverWnd::mouseDoubleClickEvent(QMouseEvent* event) {
    passOn(event);
}

// The steps of passOn, repeated because a context menu event carries a reason in place of buttons.
void HoverWnd::contextMenuEvent(QContextMenuEvent* event) {
    const QPoint global = event->globalPos();
    hide();
    fOwner.HideTip();
    if (QWidget* beneath = QApplication::widgetAt(global)) {
        QContextMenuEvent readdressed(event->reason(), beneath->mapFromGlobal(global), global);
        QApplication::sendEvent(beneath, &readdressed);
    }
}

void HoverWnd::keyPressEvent(QKeyEvent* event) {
    fOwner.HideTip();
    event->ignore();
}

HoverWndOwner::HoverWndOwner(QWidget* ownerWindow) : fOwnerWindow(ownerWindow) {}

HoverWndOwner::~HoverWndOwner() {
    // fTip is a QPointer: if the parent window has already deleted the tip it reads null, and
    // deleting null does nothing.
    delete fTip.data();
}

// A top-level window counts with its frame, a child only with its own rectangle. Cutting by each
// ancestor leaves out what is clipped: a child over x 50 to 250 in a parent over 0 to 199 leaves
// 50 to 199.
QRect HoverWndOwner::GetHoverArea() {
    if (!fOwnerWindow)
        return {};
    QRect area = fOwnerWindow->frameGeometry();
    if (fOwnerWindow->parentWidget())
        area = QRect(fOwnerWindow->mapToGlobal(QPoint(0, 0)), fOwnerWindow->size());
    for (QWidget* parent = fOwnerWindow->parentWidget(); parent; parent = parent->parentWidget()) {
        const QRect parentArea = parent->isWindow()
                                     ? parent->frameGeometry()
                                     : QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size());
        area &= parentArea;
    }
    return area;
}

DWORD HoverWndOwner::HoverNow() {
    return GetTickCount();
}

bool HoverWndOwner::HoverCursorPos(QPoint& point) {
    point = QCursor::pos();
    return true;
}

int HoverWndOwner::CheckHover() {
    if (!ShouldShow()) {
        // This also restarts the delay at every check, so the wait is counted from when ShouldShow
        // last said no.
        HideTip();
        return 0;
    }
    QPoint point;
    const bool inside = HoverCursorPos(point) && GetHoverArea().contains(point);
    // Unsigned: the delay is measured right across the counter's wrap.
    const DWORD waited = HoverNow() - fLastChange;
    const DWORD delay = GetHoverDelay();
    const bool show = waited > delay && inside;
    // The comparison is strict: with a delay of 200 and 150 waited, the next check is asked for in
    // 200 - 150 + 1 = 51 ms, the first moment that passes. Here waited is at most delay, so the
    // unsigned difference cannot wrap.
    if (inside && !show && !fTip)
        CheckHoverAfter(delay - waited + 1);
    UpdateTip(show);
    return 0;
}

// With `show` false this still has work: a pointer that has left fTipRect takes the tip down. With
// it true, a tip that is up is reused for the next item.
void HoverWndOwner::UpdateTip(bool show) {
    QPoint point;
    if (!ShouldShow() || !HoverCursorPos(point) || fTipRect.contains(point))
        return;
    std::vector<std::u16string> lines;
    // GetHoverInfo fills a copy, so fTipRect changes only when there is something to show.
    QRect itemRect = fTipRect;
    if (show && GetHoverInfo(point, itemRect, fTipFont, lines)) {
        fTipRect = itemRect;
        if (!fTip) {
            QWidget* top = fOwnerWindow ? fOwnerWindow->window() : nullptr;
            fTip = new HoverWnd(*this, top);
        }
        // The widest line and the sum of the heights, plus the margin once each way: lines of 40 x
        // 12 and 60 x 12 give 66 x 30.
        QSize size(0, 0);
        if (!lines.empty()) {
            int width = 0;
            int height = 0;
            for (const std::u16string& line : lines) {
                const QSize measured =
                    MeasureLedText(fTipFont, fTip, line, QRect(0, 0, 1000, 1000), false);
                width = std::max(width, measured.width());
                height += measured.height();
            }
            size = QSize(width + kTipMargin, height + kTipMargin);
        }
        fTip->SetLines(std::move(lines));
        RECT place{point.x(), point.y(), point.x() + size.width(), point.y() + size.height()};
        FitRectToWorkArea(place);
        fTip->setGeometry(place.left, place.top, place.right - place.left,
                          place.bottom - place.top);
        fTip->show();
        // Showing restarts the delay too, so moving to another item within it first hides the tip.
        fLastChange = HoverNow();
        return;
    }
    // The width is 0 when no item is recorded. Without this test every check made during the wait
    // would call HideTip, and the delay would start over each time.
    if (fTipRect.width() > 0)
        HideTip();
}

void HoverWndOwner::HideTip() {
    fLastChange = HoverNow();
    fTipRect = QRect();
    if (fTip) {
        fTip->hide();
        fTip->deleteLater();
        fTip = nullptr;
    }
}
