#include "editor/ui/childframe.h"

#include "editor/document/translatorassistantdoc.h"
#include "platform/ui/view.h"

#include <QMdiArea>
#include <QMdiSubWindow>

void ChildFrame::ActivateFrame() {
    QMdiSubWindow* outer = GetMdiSubWindow();
    if (!shown_ && outer && outer->mdiArea()) {
        shown_ = true;
        QMdiSubWindow* active = outer->mdiArea()->activeSubWindow();
        if (!active || active == outer)
            outer->showMaximized();
    }
    MDIChildWnd::ActivateFrame();
}

void ChildFrame::OnMDIActivate(bool activate) {
    MDIChildWnd::OnMDIActivate(activate);
    if (auto* document = dynamic_cast<TranslatorAssistantDoc*>(GetActiveDocument()))
        document->OnActivateView(activate);
}
