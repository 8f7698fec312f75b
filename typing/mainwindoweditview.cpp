/*
 * Turns the user's keys, edits and right clicks in the pane into calls on the owner window. An
 * edit reaches the owner at once through DidUpdateText and the fitting follows from the event
 * loop, unless SetTextQuietly made the change. Enter and Esc are taken before the base editor sees
 * them. Without an owner, keys go to the base editor and notices and menus are skipped.
 */
#include "typing/mainwindoweditview.h"

#include "typing/keyraresources.h"
#include "typing/mainwindow.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMetaObject>

MainWindowEditView::MainWindowEditView(MainWindow* owner, QWidget* parent)
    : EditText_Led_IME(false, parent), fOwner(owner) {
    SetWantReturn(false);
}

void MainWindowEditView::SetTextQuietly(const std::u16string& text) {
    // DidUpdateText sees this flag during SetText and does not report the program's text as typed
    // source.
    fSetting = true;
    SetText(text);
    fSetting = false;
    SetSelection(GetLength(), GetLength());
}

void MainWindowEditView::OnTypedNormalCharacter(char16_t theChar, bool optionPressed,
                                                bool shiftPressed, bool commandPressed,
                                                bool controlPressed, bool altKeyPressed) {
    if (theChar == u'\n' || controlPressed)
        return;
    EditText_Led_IME::OnTypedNormalCharacter(theChar, optionPressed, shiftPressed, commandPressed,
                                             false, altKeyPressed);
}

void MainWindowEditView::DidUpdateText(const UpdateInfo& updateInfo) {
    EditText_Led_IME::DidUpdateText(updateInfo);
    if (fSetting || !fOwner)
        return;
    // The view is the context of the queued call, so the call is dropped if the view is destroyed
    // first.
    fOwner->OnSourceEdited();
    // After the change is whole: the window grows or shrinks to the text.
    QMetaObject::invokeMethod(
        this, [owner = fOwner] { owner->FitToText(true); }, Qt::QueuedConnection);
}

void MainWindowEditView::keyPressEvent(QKeyEvent* event) {
    if (fOwner && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // With Ctrl or Alt held, Enter is still accepted but does not reach the window's cycle.
        if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            fOwner->OnEnter();
        event->accept();
        return;
    }
    if (fOwner && event->key() == Qt::Key_Escape) {
        fOwner->OnEscape();
        event->accept();
        return;
    }
    EditText_Led_IME::keyPressEvent(event);
}

void MainWindowEditView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    if (!fOwner)
        return;
    // The menu key is the window's command, which shows the menu at the
    // window; a click shows it at the pointer.
    if (event->reason() == QContextMenuEvent::Keyboard)
        fOwner->Router().SendCommand(MainWindow::ID_EDIT_MENU);
    else
        fOwner->ShowMenuResource(kEditMenu, event->globalPos());
}
