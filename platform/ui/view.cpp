/*
 * Connects a widget to its document and frame: painting goes to OnDraw, document changes schedule
 * a repaint, and commands the view leaves unhandled go on to the document.
 */
#include "platform/ui/view.h"

#include "platform/ui/document.h"
#include "platform/ui/mdichildwnd.h"

#include <QPainter>

View::View(QWidget* parent) : QWidget(parent) {}

View::~View() {
    if (document_)
        document_->RemoveView(this);
}

MDIChildWnd* View::GetParentFrame() const {
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* frame = dynamic_cast<MDIChildWnd*>(up))
            return frame;
    }
    return nullptr;
}

void View::OnInitialUpdate() {
    // Goes through the virtual call, so a view that overrides only OnUpdate is also brought up to
    // date at its first showing.
    OnUpdate(nullptr, 0, nullptr);
}

void View::OnUpdate(View*, LPARAM, QObject*) {
    update();
}

void View::OnActivateView(bool activate, View* activated, View*) {
    if (activate && activated == this)
        setFocus();
}

bool View::OnCmdMsg(UINT id, CommandCode code, CmdUI* ui) {
    if (CommandTarget::OnCmdMsg(id, code, ui))
        return true;
    return document_ && document_->OnCmdMsg(id, code, ui);
}

void View::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    OnDraw(painter);
}
