/*
 * Opens the edit menu at the button's top left corner on a left or right press and leaves other
 * presses to the base class.
 */
#include "typing/menuicon.h"

#include "framework/localizedtext.h"
#include "platform/ui/resources.h"
#include "typing/keyraresources.h"
#include "typing/mainwindow.h"

#include <QMouseEvent>

MenuIcon::MenuIcon(MainWindow* owner, QWidget* parent)
    : ToolTipAwareBitmapButton({}, parent), fOwner(owner) {
    setToolTip(QString::fromStdU16String(ByUILanguageW("Menu", "メニュー", "Menú")));
    // A click does not move the keyboard focus out of the pane.
    setFocusPolicy(Qt::NoFocus);
    LoadBitmaps(LoadBitmapResource(kMenuBitmap));
}

void MenuIcon::mousePressEvent(QMouseEvent* event) {
    if (fOwner && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)) {
        fOwner->ShowMenuResource(kEditMenu, mapToGlobal(QPoint(0, 0)));
        return;
    }
    ToolTipAwareBitmapButton::mousePressEvent(event);
}
