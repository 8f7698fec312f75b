/*
 * Frames the views of one document window and passes commands, activation and the title between
 * them and the main window. Closing runs from closeEvent to OnClose, which asks the document and
 * then lets it close as a whole or calls DestroyWindow for this frame alone. DestroyWindow leaves
 * the MDI area, hides the window, tells the views, detaches them from their documents and leaves
 * the deletion to the event loop. The flag destroying_ keeps these steps from starting twice. The
 * free functions at the end look after the sub-window around the frame.
 */
#include "platform/ui/mdichildwnd.h"

#include "platform/ui/document.h"
#include "platform/ui/qtext.h"
#include "platform/ui/view.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include <memory>
#include <unordered_set>
#include <vector>

namespace {

// Views have no meta-object of their own: findChildren<View*> would take
// every widget.
std::vector<View*> ChildViews(const QWidget* frame) {
    // The search goes through all levels, so views nested in a splitter or another container are
    // found too.
    std::vector<View*> views;
    for (QWidget* child : frame->findChildren<QWidget*>()) {
        if (auto* view = dynamic_cast<View*>(child))
            views.push_back(view);
    }
    return views;
}

// Every document window alive; never destroyed, as windows may outlive
// the program's statics.
std::unordered_set<const QWidget*>& liveWindows() {
    static auto* all = new std::unordered_set<const QWidget*>;
    return *all;
}

} // namespace

MDIChildWnd::MDIChildWnd() {
    // Qt must not delete the frame on close: DestroyWindow does it, after the views have left
    // their documents.
    setAttribute(Qt::WA_DeleteOnClose, false);
    liveWindows().insert(this);
}

MDIChildWnd* MDIChildWnd::Of(QWidget* widget) {
    // The pointer is looked up, not followed, so null or the address of another widget gives null.
    // The cast holds because the constructor alone fills the set.
    return liveWindows().count(widget) != 0 ? static_cast<MDIChildWnd*>(widget) : nullptr;
}

MDIChildWnd::~MDIChildWnd() {
    destroying_ = true;
    // The views are child widgets, which the base class deletes after this body, so they can still
    // be called here.
    for (View* view : ChildViews(this))
        view->OnDestroy();
    for (View* view : ChildViews(this)) {
        if (Document* document = view->GetDocument())
            document->RemoveView(view);
    }
    liveWindows().erase(this);
}

void MDIChildWnd::SetPane(View* view) {
    setCentralWidget(view);
}

void MDIChildWnd::SetActiveView(View* view, bool notify) {
    View* previous = activeView_;
    if (view == previous)
        return;
    // Set before the views are told, so that one asking for the active view from OnActivateView
    // gets the new one.
    activeView_ = view;
    if (!notify)
        return;
    if (previous)
        previous->OnActivateView(false, view, previous);
    if (view)
        view->OnActivateView(true, view, previous);
}

Document* MDIChildWnd::GetActiveDocument() const {
    if (activeView_)
        return activeView_->GetDocument();
    auto* pane = dynamic_cast<View*>(centralWidget());
    return pane ? pane->GetDocument() : nullptr;
}

void MDIChildWnd::InitialUpdateFrame(Document*, bool makeVisible) {
    auto* pane = dynamic_cast<View*>(centralWidget());
    // Quietly, as the views have not had their OnInitialUpdate yet; the activation call follows
    // below, with the same view as old and new.
    if (!activeView_ && pane)
        SetActiveView(pane, false);
    for (View* view : ChildViews(this))
        view->OnInitialUpdate();
    if (makeVisible) {
        if (activeView_)
            activeView_->OnActivateView(true, activeView_, activeView_);
        ActivateFrame();
    }
    OnUpdateFrameTitle(true);
}

void MDIChildWnd::ActivateFrame() {
    show();
    if (QMdiSubWindow* outer = GetMdiSubWindow()) {
        outer->show();
        if (QMdiArea* area = outer->mdiArea())
            area->setActiveSubWindow(outer);
    }
}

void MDIChildWnd::OnMDIActivate(bool activate) {
    if (activeView_)
        activeView_->OnActivateFrame(activate ? WA_ACTIVE : WA_INACTIVE, this);
}

QMdiSubWindow* MDIChildWnd::GetMdiSubWindow() const {
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

void MDIChildWnd::OnUpdateFrameTitle(bool addToTitle) {
    Document* document = GetActiveDocument();
    if (!addToTitle || !document)
        return;
    QString title = QStringFromAnsi(document->GetTitle());
    // The second window of "Report" becomes "Report:2"; number 0 adds nothing.
    if (windowNumber > 0)
        title += QStringLiteral(":%1").arg(windowNumber);
    setWindowTitle(title);
}

void MDIChildWnd::DestroyWindow() {
    if (destroying_)
        return;
    destroying_ = true;
    QWidget* outer = GetMdiSubWindow();
    // First of all, so that the area's next window takes over before the views start to go.
    if (outer)
        LeaveMdiArea(GetMdiSubWindow());
    else
        outer = this;
    outer->hide();
    for (View* view : ChildViews(this))
        view->OnDestroy();
    // Looked up afresh, after all views have heard OnDestroy, so a view that went during that
    // round is not touched.
    for (View* view : ChildViews(this)) {
        if (Document* document = view->GetDocument())
            document->RemoveView(view);
    }
    // Deferred, because a close event of this very window may still be on the stack. The
    // sub-window takes the frame with it as its child.
    outer->deleteLater();
}

bool MDIChildWnd::OnCmdMsg(UINT id, CommandCode code, CmdUI* ui) {
    if (activeView_ && activeView_->OnCmdMsg(id, code, ui))
        return true;
    return CommandTarget::OnCmdMsg(id, code, ui);
}

QSize MDIChildWnd::sizeHint() const {
    QMdiSubWindow* outer = GetMdiSubWindow();
    QMdiArea* area = outer ? outer->mdiArea() : nullptr;
    if (!area)
        return QMainWindow::sizeHint();
    // An area of 1200 by 800 gives 900 by 600.
    const QSize room = area->viewport()->size();
    return {room.width() * 3 / 4, room.height() * 3 / 4};
}

void MDIChildWnd::closeEvent(QCloseEvent* event) {
    // The frame destroys itself, or stays.
    event->ignore();
    if (!destroying_)
        OnClose();
}

void MDIChildWnd::OnClose() {
    Document* document = GetActiveDocument();
    if (document && !document->CanCloseFrame(this))
        return;
    if (document && document->autoDelete) {
        // With views in two frames, closing one finds the other and goes on to DestroyWindow; the
        // last frame finds none and closes the document instead.
        bool otherFrame = false;
        for (View* view : document->GetViews())
            otherFrame = otherFrame || view->GetParentFrame() != this;
        if (!otherFrame) {
            document->OnCloseDocument();
            return;
        }
        document->PreCloseFrame(this);
    }
    DestroyWindow();
}

void LeaveMdiArea(QMdiSubWindow* window) {
    QMdiArea* area = window ? window->mdiArea() : nullptr;
    if (!area)
        return;
    // While a dialog (the save question) has the activation, the area has
    // no active window, only a current one.
    const bool wasActive = area->currentSubWindow() == window;
    const bool wasMaximised = window->isMaximized();
    // Taken before the removal; the most recently activated window comes last, hence the backward
    // walk below.
    QList<QMdiSubWindow*> history = area->subWindowList(QMdiArea::ActivationHistoryOrder);
    history.removeAll(window);
    area->removeSubWindow(window);
    if (!wasActive)
        return;
    for (auto last = history.rbegin(); last != history.rend(); ++last) {
        if ((*last)->isHidden())
            continue;
        area->setActiveSubWindow(*last);
        if (wasMaximised)
            (*last)->showMaximized();
        return;
    }
}

void DropWindowMenuKeys(QMdiSubWindow* window) {
    QMenu* menu = window ? window->systemMenu() : nullptr;
    if (!menu)
        return;
    for (QAction* action : menu->actions())
        action->setShortcuts({});
}

void SizeWhenFirstRestored(QMdiSubWindow* window) {
    // The handler needs its own connection to end it, which exists only once connect has returned;
    // the shared pointer hands it over.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        window, &QMdiSubWindow::windowStateChanged, window,
        [window, connection](Qt::WindowStates, Qt::WindowStates now) {
            if (now & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
                return;
            QObject::disconnect(*connection);
            const QSize hint = window->sizeHint();
            // Both sides must be smaller: with a hint of 900 by 600, a window of 200 by 100 grows,
            // one of 950 by 100 stays.
            if (window->width() < hint.width() && window->height() < hint.height())
                window->resize(hint);
        });
}
