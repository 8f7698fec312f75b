#pragma once
// A program's main window in the manner of the class library's frame: its
// commands travel along a route (the active view, the frame, the
// application), its menu bar is a menu resource whose items update as they
// open, and every item that carries a command id gets its status-bar prompt
// and its tooltip from GetMessageString and GetToolTipText.

#include "platform/ui/commands.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <string>

class QMenu;

class FrameWnd : public QMainWindow, public CommandTarget {
public:
    FrameWnd();
    ~FrameWnd() override;

    // The frame's own title. While a maximised document window shows, Qt
    // adds its name to the window's title and takes every title set on the
    // window as the frame's own: text set on the window for a while (a
    // share done) starts from this, never from what the window shows.
    void SetTitle(const QString& title);
    QString GetTitle() const;

    // The menu bar becomes the named menu resource; false when there is none.
    bool LoadFrameMenu(const std::string& name);

    // The status-bar prompt of a command: 8-bit text; the base has none.
    virtual std::string GetMessageString(UINT id);
    // The tooltip of a command: 8-bit text; the base has none.
    virtual std::string GetToolTipText(UINT id);
    // The two as the items show them; the base converts the 8-bit texts, a
    // frame with texts the ANSI code page lacks gives them here.
    virtual QString MessageStringOf(UINT id);
    virtual QString ToolTipTextOf(UINT id);
    // Gives every item of `widget` that carries an id its prompt and
    // tooltip, now and as items are added to it.
    void DescribeCommands(QWidget* widget);

    // Commands go to the active view first; none: the frame's own.
    void SetActiveView(CommandTarget* view) { activeView_ = view; }
    CommandTarget* GetActiveView() const { return activeView_; }

    bool OnCmdMsg(UINT id, CommandCode code, CmdUI* ui) override;
    CommandRouter& Router() { return *router_; }

protected:
    // Before a popup of the frame (or one it tracks) opens, after its items
    // were updated.
    virtual void OnInitMenuPopup(QMenu* popup);
    // Before the popup's items are described: a frame may add items first.
    virtual void PreparePopup(QMenu* popup) { (void)popup; }
    // Hooks a popup of the frame so that it updates and calls OnInitMenuPopup.
    void WatchPopup(QMenu* popup);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void describe(QAction* action);

    std::unique_ptr<CommandRouter> router_;
    CommandTarget* activeView_ = nullptr;
    QString title_;
};
