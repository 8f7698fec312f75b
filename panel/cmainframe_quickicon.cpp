// The quick translation icon: shown beside the pointer once it rests
// outside the panel; its left click starts the quick translation window
// with the selection, its right click pops the panel up under the pointer.

#include "panel/cmainframe.h"
#include "panel/panelcaption.h"
#include "panel/panelresources.h"
#include "panel/paneltoolbar.h"
#include "panel/quicktranslationicon.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QCursor>

namespace {

// Where the icon stands from the resting pointer, and how far the pointer
// may stray while resting.
constexpr QPoint kIconOffset{18, -8};
constexpr int kRestDistance = 5;
// Period of both polls: whether the pointer has left the icon's zone, and whether it has left the
// popped up panel.
constexpr int kCheckPeriodMs = 100;

} // namespace

// Menus and drop-downs are windows of their own and do not count as the panel here, so checkPopUp
// asks busy() as well.
bool CMainFrame::cursorOverPanel() const {
    return QApplication::topLevelAt(QCursor::pos()) == this;
}

bool CMainFrame::busy() const {
    return menuOpen_ || settingsOpen_ || (bar_ && bar_->IsDropDownOpen());
}

void CMainFrame::stopQuickIconTimers() {
    sampleTimer_.stop();
    restTimer_.stop();
    popUpTimer_.stop();
}

// Brings the icon in line with the settings and starts sampling afresh. It also serves as the way
// back after the icon is hidden, the panel is put back or the sheet closes, so it must be fit to
// run repeatedly; an existing icon is kept.
void CMainFrame::applyShowQI() {
    if (!mainSettings_.showQI) {
        stopQuickIconTimers();
        delete quickIcon_;
        return;
    }
    if (!quickIcon_) {
        if (QuickTranslationIcon::Picture().isNull()) {
            AfxMessageBox("Resimden Region Error");
            return;
        }
        quickIcon_ = new QuickTranslationIcon;
        quickIcon_->onLeftClick = [this] {
            restTimer_.stop();
            // The hide is posted first, so the icon is gone before the translation command runs.
            PostCommand(ID_QI_HIDE);
            PostCommand(ID_QUICK_TRANSLATION);
        };
        quickIcon_->onRightClick = [this] {
            if (!mainSettings_.topmost)
                return;
            restTimer_.stop();
            PostCommand(ID_QI_POPUP_PANEL);
        };
    }
    // Forgets the earlier sample, so the pointer must be seen at rest over two new samples before
    // the icon shows.
    sampled_ = false;
    sampleTimer_.start(int(mainSettings_.qiInterval));
}

void CMainFrame::sampleCursor() {
    const QPoint place = QCursor::pos();
    if (cursorOverPanel() || !mainSettings_.showQI)
        return;
    // In mode 2 the icon is offered only while the panel is hidden.
    if (mainSettings_.qiMode == 2 && isVisible())
        return;
    // Each axis is compared on its own. From (100, 100) to (105, 96) still counts as resting,
    // while (106, 100) does not.
    const bool rested = sampled_ && std::abs(place.x() - lastSample_.x()) <= kRestDistance &&
                        std::abs(place.y() - lastSample_.y()) <= kRestDistance;
    lastSample_ = place;
    sampled_ = true;
    if (rested && quickIcon_ && !quickIcon_->isVisible()) {
        // Sampling pauses while the icon is up; hideQuickIcon resumes it through applyShowQI.
        sampleTimer_.stop();
        PostCommand(ID_QI_SHOW);
    }
}

void CMainFrame::showQuickIcon() {
    if (!quickIcon_) {
        stopQuickIconTimers();
        return;
    }
    const QPoint place = QCursor::pos();
    quickIcon_->move(place + kIconOffset);
    quickIcon_->show();
    quickIcon_->raise();
    const QRect icon(place + kIconOffset, quickIcon_->size());
    restZone_ = QRect(place - QPoint(kRestDistance, kRestDistance),
                      icon.bottomRight() + QPoint(kRestDistance, kRestDistance));
    restTimer_.start(kCheckPeriodMs);
}

void CMainFrame::checkRestZone() {
    if (restZone_.contains(QCursor::pos()))
        return;
    restTimer_.stop();
    PostCommand(ID_QI_HIDE);
}

void CMainFrame::hideQuickIcon() {
    if (!quickIcon_) {
        stopQuickIconTimers();
        return;
    }
    quickIcon_->hide();
    applyShowQI();
}

void CMainFrame::popUpUnderCursor() {
    if (quickIcon_)
        quickIcon_->hide();
    QWidget* button = nullptr;
    for (QAction* action : bar_->actions()) {
        if (action->isVisible() && !action->isSeparator()) {
            button = bar_->widgetForAction(action);
            break;
        }
    }
    // Must be noted before the window is hidden and moved, as putPanelBack restores from these two
    // values.
    rectBeforePopUp_ = frameGeometry();
    hiddenBeforePopUp_ = !isVisible();
    if (isVisible())
        hide();
    QPoint topLeft = rectBeforePopUp_.topLeft();
    if (button) {
        const QPoint centre = button->mapToGlobal(button->rect().center());
        // Shifts the panel so that its first visible button lies under the pointer. With the panel
        // at (500, 300), the button's centre at (540, 330) and the pointer at (200, 200), the
        // corner moves to (160, 170). KeptInWorkArea may then change the place.
        topLeft += QCursor::pos() - centre;
    }
    move(KeptInWorkArea(*this, topLeft));
    ShowPanel();
    popUpTimer_.start(kCheckPeriodMs);
}

void CMainFrame::checkPopUp() {
    // An open menu, drop-down or settings sheet keeps the panel up even when the pointer is
    // elsewhere.
    if (cursorOverPanel() || busy())
        return;
    popUpTimer_.stop();
    PostCommand(ID_QI_PUT_PANEL_BACK);
}

// A panel that was hidden before is hidden again ahead of the move, so it is not seen jumping
// back.
void CMainFrame::putPanelBack() {
    if (hiddenBeforePopUp_)
        hide();
    move(rectBeforePopUp_.topLeft());
    applyShowQI();
}
