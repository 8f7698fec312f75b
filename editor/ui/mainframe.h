#pragma once
// The editor's main window: the document windows, the labelled toolbar, the
// status bar with the engine chooser, the menus in the UI language with the
// prompts and tooltips of every command, the Window menu's commands, the
// right-click menu of the text panes, and the refusal to let the session end
// while documents are open. Its placement and the state of its bars are kept
// in the editor's preference file.

#include "editor/document/editorwindows.h"
#include "platform/ui/mdiframewnd.h"

#include <QPointer>

#include <array>
#include <string>

class CMyToolBar;
class StatusBar;
class TranslatorAssistantDoc;
class UnicodeMenu;

class MainFrame : public MDIFrameWnd, public EditorWindows {
public:
    // Its default size (wider on a first start where the menu bar needs
    // it), and the least it may be made.
    static constexpr int kDefaultWidth = 520;
    static constexpr int kDefaultHeight = 400;
    static constexpr int kMinimumWidth = 250;
    static constexpr int kMinimumHeight = 135;
    // Where a tooltip is copied: 80 characters with the terminating zero.
    static constexpr int kToolTipBufferLength = 80;

    MainFrame();
    ~MainFrame() override;

    // The program's main window when it is a MainFrame, or null.
    static MainFrame* Get();

    // Creates the window: title, menu and accelerators of the resource id,
    // then OnCreate. False when the toolbar cannot be made.
    bool LoadFrame(int resourceId);

    // The status-bar prompt and the tooltip of a command.
    std::string GetMessageString(UINT id) override;
    std::string GetToolTipText(UINT id) override;

    // The chooser of the status bar shows the active editor document's
    // engine owner (none without one), refreshed even when it is the same.
    // False when the program has no main frame.
    static bool UpdateEngineChooserPane(bool force = true);
    // The text panes' right-click menu at the screen point; nothing without
    // an active editor document (false).
    bool ShowContextMenu(int x, int y);
    // Shows the window normally and raises it above other programs' windows.
    void BringToFront();
    // Whether the desktop session may end now: not while a document is
    // open (the user is told why).
    bool OnQueryEndSession();

    // The active document window's editor document, or null.
    TranslatorAssistantDoc* GetActiveEditorDocument() const;
    StatusBar* GetStatusBar() const { return statusBar_; }
    CMyToolBar* GetToolBar() const { return toolBar_; }
    // The wrappers of the alternates and bookmarks submenus, once made.
    UnicodeMenu* GetAlternatesMenu() const { return alternatesMenu_; }
    UnicodeMenu* GetBookmarksMenu() const { return bookmarksMenu_; }

    // EditorWindows.
    MDIChildWnd* GetActiveFrame() override { return MDIGetActive(); }
    void UpdateEngineChooserPane() override { UpdateEngineChooserPane(true); }
    void UpdateSentenceProperties(const SentenceFlagCounts& counts, int32_t selected) override;
    // The editor's own report of what ended a document's step.
    void ReportException() override;

    // Its placement and bars are written as the window closes.
    void SaveWindowState();

protected:
    // Placement, toolbar, status bar, bar state.
    bool OnCreate();
    void OnClose() override;
    void OnInitMenuPopup(QMenu* popup) override;

private:
    void closeAll();
    void setPaneText(int pane, CmdUI& ui, const std::string& text);
    void updateWindowCycling(CmdUI& ui);
    void restorePlacement();
    // The width at which the menu bar with or without a document shows
    // every menu.
    int widestMenuBar();
    // The popup's submenu whose first item has `firstId`, wrapped in a
    // UnicodeMenu (made once per submenu).
    UnicodeMenu* wrapSubmenu(QMenu* popup, UINT firstId, const std::u16string& language);

    StatusBar* statusBar_ = nullptr;
    CMyToolBar* toolBar_ = nullptr;
    std::array<std::string, 4> paneTexts_;
    QPointer<UnicodeMenu> alternatesMenu_;
    QPointer<UnicodeMenu> bookmarksMenu_;
};

// The tooltip as the tooltip request's 80-character buffer holds it.
QString ToolTipForBuffer(const std::string& text);
