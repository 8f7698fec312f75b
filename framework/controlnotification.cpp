/*
 * Packs a control's id and a notification code into a WM_COMMAND message and hands it to the
 * parent widget; a null control or one without a parent sends nothing.
 */
#include "framework/controlnotification.h"

#include "platform/ui/dialogcontrols.h"
#include "platform/ui/windowmessage.h"

#include <QCoreApplication>
#include <QWidget>

void SendControlNotification(QWidget* control, WORD code) {
    QWidget* parent = control == nullptr ? nullptr : control->parentWidget();
    if (parent == nullptr) {
        return;
    }
    WindowMessageEvent message(nullptr, WM_COMMAND,
                               WPARAM(MAKELONG(WORD(GetDlgCtrlID(control)), code)),
                               reinterpret_cast<LPARAM>(control));
    // The parent's handler has finished when this returns, so the message can live on the stack.
    QCoreApplication::sendEvent(parent, &message);
}
