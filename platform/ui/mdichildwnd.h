#pragma once
// The frame of a document window inside the program's main window: it holds
// the view (its pane), knows which of its views is active and through it its
// document, and closes as the class library's frames do: the document may
// refuse (CanCloseFrame), the last frame of a document closes the document,
// any other tells it first (PreCloseFrame). Commands go to the active view
// (and its document) first, then to the frame.
//
// The document template puts the window into the main window's MDI area,
// which wraps it in a sub-window (DocTemplate); without one it stands alone.

#include "platform/ui/commands.h"

#include <QMainWindow>
#include <QPointer>

class Document;
class QMdiSubWindow;
class View;

class MDIChildWnd : public QMainWindow, public CommandTarget {
public:
    MDIChildWnd();
    ~MDIChildWnd() override;

    // The document window that `widget` is, or null; without a cast, as
    // command routing asks for the active one at every step.
    static MDIChildWnd* Of(QWidget* widget);

    // Makes the view the frame's pane; the frame owns it.
    void SetPane(View* view);
    View* GetActiveView() const { return activeView_; }
    // With `notify`, the views hear of it (OnActivateView).
    void SetActiveView(View* view, bool notify = true);
    // The active view's document, or the pane's when no view is active.
    Document* GetActiveDocument() const;

    // Runs OnInitialUpdate of every view of the frame; with `makeVisible`
    // activates the pane and shows the frame.
    virtual void InitialUpdateFrame(Document* document, bool makeVisible);
    // Shows the frame and makes it the current window of its MDI area.
    virtual void ActivateFrame();
    // The window became the MDI area's active one, or stopped being it: the
    // base tells its active view (OnActivateFrame).
    virtual void OnMDIActivate(bool activate);
    // The sub-window of the MDI area that holds the frame, or null.
    QMdiSubWindow* GetMdiSubWindow() const;
    // The window's title: the document's, with ":n" when it has several frames.
    virtual void OnUpdateFrameTitle(bool addToTitle);
    // Destroys the window (with its sub-window): its views leave their
    // documents at once (which may close them), the window objects go once
    // control returns to the event loop.
    void DestroyWindow();
    bool IsBeingDestroyed() const { return destroying_; }

    // Set by the document when several frames show it (UpdateFrameCounts).
    int windowNumber = 0;

    bool OnCmdMsg(UINT id, CommandCode code, CmdUI* ui) override;

    // Three quarters of the MDI area: the size a new window has when it is
    // restored, and that Cascade gives each window.
    QSize sizeHint() const override;

protected:
    // The user's close box, or close(): OnClose.
    void closeEvent(QCloseEvent* event) override;
    virtual void OnClose();

private:
    QPointer<View> activeView_;
    bool destroying_ = false;
};

// Takes the keys off the document window's own menu: each document window's
// menu would claim them again (Close is Ctrl+W on some desktops, which the
// frame's accelerators give File Close). The frame carries the platform's
// document-window keys once for all of them.
void DropWindowMenuKeys(QMdiSubWindow* window);

// A window made while its MDI area was not shown yet has the least size:
// the first time it is restored it takes its size hint instead.
void SizeWhenFirstRestored(QMdiSubWindow* window);

// Takes the window out of its MDI area at once, not when it is deleted: the
// area would pass the activation on when the window it last added goes,
// active or not. When the window was the active one, the window active before
// it takes its place, maximised when it was.
void LeaveMdiArea(QMdiSubWindow* window);
