#include "editor/ui/childframe.h"

#include "editor/document/translatorassistantdoc.h"
#include "platform/ui/view.h"

#include <QMdiArea>
#include <QMdiSubWindow>

void ChildFrame::InitialUpdateFrame(Document* document, bool makeVisible) {
    // The window fills the main frame before its views lay out the
    // document: a long document's rows are then estimated once, at the
    // width they are shown, and the window shows while they are.
    if (makeVisible)
        ShowFillingMainFrame();
    MDIChildWnd::InitialUpdateFrame(document, makeVisible);
}

void ChildFrame::ActivateFrame() {
    ShowFillingMainFrame();
    MDIChildWnd::ActivateFrame();
}

void ChildFrame::ShowFillingMainFrame() {
    QMdiSubWindow* outer = GetMdiSubWindow();
    if (shown_ || !outer || !outer->mdiArea())
        return;
    shown_ = true;
    // A window opened while one fills the main frame fills it too, as it
    // would once active.
    QMdiSubWindow* active = outer->mdiArea()->activeSubWindow();
    if (!active || active == outer || active->isMaximized())
        outer->showMaximized();
    else
        outer->show();
}

void ChildFrame::OnMDIActivate(bool activate) {
    MDIChildWnd::OnMDIActivate(activate);
    if (auto* document = dynamic_cast<TranslatorAssistantDoc*>(GetActiveDocument()))
        document->OnActivateView(activate);
}
