#pragma once
// A view of the class library's document/view architecture: a window inside
// a frame that shows its document. The document tells it of changes
// (OnUpdate); its frame of the first showing (OnInitialUpdate) and of
// activation. Commands reach the view first, then its document.

#include "platform/ui/commands.h"
#include "platform/win/wintypes.h"

#include <QWidget>

class Document;
class MDIChildWnd;
class QPainter;

// The states of a frame's activation.
constexpr UINT WA_INACTIVE = 0;
constexpr UINT WA_ACTIVE = 1;
constexpr UINT WA_CLICKACTIVE = 2;

class View : public QWidget, public CommandTarget {
public:
    explicit View(QWidget* parent = nullptr);
    // Leaves its document, which closes when this was its last view.
    ~View() override;

    Document* GetDocument() const { return document_; }
    // The frame it lies in, or null.
    MDIChildWnd* GetParentFrame() const;

    // Once, before the frame first shows: the base updates the view.
    virtual void OnInitialUpdate();
    // The document changed; the base repaints.
    virtual void OnUpdate(View* sender, LPARAM hint, QObject* hintObject);
    // Paints the view; the base paints nothing.
    virtual void OnDraw(QPainter& painter) { (void)painter; }
    // The frame's active view changes from `deactivated` to `activated`;
    // the base gives the keyboard focus to the view it activates.
    virtual void OnActivateView(bool activate, View* activated, View* deactivated);
    // Its frame became active or inactive (WA_...).
    virtual void OnActivateFrame(UINT state, MDIChildWnd* frame) {
        (void)state;
        (void)frame;
    }

    // Its window is being destroyed (before the view leaves its document):
    // what it made of the document goes now.
    virtual void OnDestroy() {}

    // Its own commands, then its document's.
    bool OnCmdMsg(UINT id, CommandCode code, CmdUI* ui) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class Document;
    Document* document_ = nullptr;
};
