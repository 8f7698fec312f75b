#pragma once
// The main window of a program with several document windows, in the manner
// of the class library's MDI frame: document windows (MDIChildWnd) live in
// its MDI area; its menu bar shows its own menu while no document window is
// active, and the shared menu of the active window's document template
// otherwise; the Window menu lists the open windows; its commands arrange,
// cycle and close them, and show or hide its bars. Commands go to the active
// document window first, then to the frame, then to the application.
//
// Every item that carries a command id gets its status-bar prompt and its
// tooltip from GetMessageString and GetToolTipText.

#include "platform/ui/appcommands.h"
#include "platform/ui/framewnd.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class MDIChildWnd;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

// The class library's ids of the frame's commands and bars.
constexpr UINT ID_FILE_MRU_FILE1 = 57616;
constexpr UINT ID_FILE_MRU_LAST = 57631;
constexpr UINT ID_WINDOW_NEW = 57648;
constexpr UINT ID_WINDOW_ARRANGE = 57649;
constexpr UINT ID_WINDOW_CASCADE = 57650;
constexpr UINT ID_WINDOW_TILE_HORZ = 57651;
constexpr UINT ID_WINDOW_TILE_VERT = 57652;
constexpr UINT ID_WINDOW_SPLIT = 57653;
constexpr UINT AFX_IDS_IDLEMESSAGE = 57345;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
constexpr UINT ID_VIEW_TOOLBAR = AFX_IDW_TOOLBAR;
constexpr UINT ID_VIEW_STATUS_BAR = AFX_IDW_STATUS_BAR;
constexpr UINT AFX_IDM_FIRST_MDICHILD = 0xFF00;
// System commands.
constexpr UINT SC_CLOSE = 0xF060;
constexpr UINT SC_NEXTWINDOW = 0xF040;
constexpr UINT SC_PREVWINDOW = 0xF050;

// The texts of the Window menu's last item, shown when more windows are open
// than the menu lists, and of the dialog it opens to choose among them all.
struct WindowListTexts {
    QString moreWindows = QStringLiteral("&More Windows...");
    QString caption = QStringLiteral("Select Window");
    QString ok = QStringLiteral("OK");
    QString cancel = QStringLiteral("Cancel");
};

class MDIFrameWnd : public FrameWnd {
public:
    // The Window menu lists this many windows, the active one among them.
    static constexpr int kMaxWindowListItems = 9;
    // The list of the "More Windows" dialog.
    static constexpr int kWindowListId = 0x3000;

    MDIFrameWnd();
    ~MDIFrameWnd() override;

    QMdiArea* GetMdiClient() const { return mdiArea_; }
    // The active document window, or null.
    MDIChildWnd* MDIGetActive() const;
    // The document windows, oldest first.
    std::vector<MDIChildWnd*> GetDocumentWindows() const;
    void MDIActivate(MDIChildWnd* frame);
    void MDINext();
    void MDIPrev();
    void MDICascade();
    // Horizontally: the windows one above another, each the area's width;
    // vertically: side by side, each the area's height.
    void MDITile(bool horizontally);
    // Lines the minimised windows up along the area's bottom edge.
    void MDIIconArrange();
    // The windows the Window menu lists: the first ones, the active one in
    // the last place when it comes later.
    std::vector<MDIChildWnd*> GetListedWindows() const;
    // Lets the user choose any document window from a list and activates it.
    void SelectWindow();
    void SetWindowListTexts(WindowListTexts texts) { windowListTexts_ = std::move(texts); }

    // A system command to the active document window (SC_CLOSE,
    // SC_NEXTWINDOW, SC_PREVWINDOW); nothing without one.
    void SendSysCommandToActive(UINT command);

    // The menu shown while no document window is active (a menu resource name).
    bool SetDefaultMenu(const std::string& name);
    const std::string& GetCurrentMenuName() const { return currentMenu_; }
    // Shows the menu of the active window's template, or the default menu.
    void OnUpdateFrameMenu();

    // A bar of the frame by its id (AFX_IDW_TOOLBAR ...), or null.
    QWidget* GetControlBar(UINT id) const;
    // Opens the files dropped on the frame (through the application).
    void DragAcceptFiles(bool accept = true);

    // The active document window first, then the frame's route.
    bool OnCmdMsg(UINT id, CommandCode code, CmdUI* ui) override;

protected:
    // The active document window changed: `deactivated` is told first.
    virtual void OnMDIActivate(MDIChildWnd* activated, MDIChildWnd* deactivated);
    // The close box or Exit: the documents may refuse (SaveModified); then
    // they close and the window goes, which ends the program.
    virtual void OnClose();
    // The Window menu's list and the recent files.
    void PreparePopup(QMenu* popup) override;

    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void onSubWindowActivated(QMdiSubWindow* window);
    void fillWindowList(QMenu* popup);
    void fillRecentFiles(QMenu* popup);
    void toggleBar(UINT id);
    void updateBar(CmdUI& ui);

    QMdiArea* mdiArea_;
    std::string defaultMenu_;
    std::string currentMenu_;
    QPointer<MDIChildWnd> active_;
    WindowListTexts windowListTexts_;
    bool closing_ = false;
};

// The document window a sub-window of the MDI area holds, or null.
MDIChildWnd* DocumentWindowOf(QMdiSubWindow* window);
