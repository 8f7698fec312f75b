/*
 * Takes button labels from the commands' string resources and offers a context menu on a right
 * click. The menu's choices switch the labels or open the customisation dialog through the base
 * class, then call a hook for derived classes.
 */
#include "framework/cvesktoolbarex.h"

#include "platform/ui/commands.h"
#include "platform/ui/resources.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>

CVeskToolBarEx::CVeskToolBarEx(QWidget* parent) : CVeskToolBar2(parent) {}

std::string CVeskToolBarEx::GetButtonText(int index) {
    const QList<QAction*> buttons = actions();
    if (index < 0 || index >= buttons.size())
        return {};
    // "Open a file\nOpen" gives the label "Open"; a text without a line feed gives none.
    const std::string text = LoadStringResource(GetCommandId(buttons[index]));
    const size_t lineFeed = text.rfind('\n');
    return lineFeed == std::string::npos ? std::string() : text.substr(lineFeed + 1);
}

void CVeskToolBarEx::ShowContextMenu(const QPoint& screenPoint) {
    // Both ids are needed: a single 0 is enough to suppress the whole menu.
    if (showTextCommand == 0 || customizeCommand == 0)
        return;
    QMenu menu(this);
    QAction* showText = menu.addAction(QString::fromUtf8("ボタンの文字を表示する(&B)"));
    showText->setCheckable(true);
    showText->setChecked(GetShowText());
    menu.addSeparator();
    QAction* customize = menu.addAction(QString::fromUtf8("ボタンのカスタマイズ(&E)..."));
    // Waits for the choice; closing the menu without one gives null, which matches neither item.
    QAction* chosen = menu.exec(screenPoint);
    if (chosen == showText)
        OnShowTextCommand();
    else if (chosen == customize)
        OnCustomizeCommand();
}

void CVeskToolBarEx::OnShowTextCommand() {
    SetShowText(!GetShowText());
    // The hook gets the state after the switch.
    OnShowTextChanged(GetShowText());
}

void CVeskToolBarEx::OnCustomizeCommand() {
    Customize();
    OnCustomized();
}

void CVeskToolBarEx::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton)
        ShowContextMenu(event->globalPosition().toPoint());
    CVeskToolBar2::mouseReleaseEvent(event);
}
