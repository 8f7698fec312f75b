#pragma once
// The operation panel itself: a small window with its own caption and the
// button bar, an icon in the notification area, and the launching of
// applets (after copying the selection of the application the user was in,
// for the entries that ask for it). The panel never takes the focus from
// the user's application. The quick translation icon that pops it up under
// the pointer lives here too.

#include "panel/ccommands.h"
#include "panel/cindicationsetting.h"
#include "panel/cmainsetting.h"
#include "panel/enginepairstore.h"
#include "panel/quicktranslationicon.h"
#include "platform/desktop/trayicon.h"
#include "platform/ui/commands.h"
#include "platform/ui/hwnd.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>

class PanelCaption;
class PanelToolBar;

class CMainFrame : public QMainWindow, public CommandTarget {
public:
    CMainFrame();
    ~CMainFrame() override;

    // The panel window of this process, or null.
    static CMainFrame* Get();

    // Builds the command list, the window and its settings; false (after
    // the list's message) when the panel cannot start.
    bool Create();
    // Shown and in front, without taking the focus (command 136).
    void ShowPanel();
    // Posts a command to the window, as the menus and timers do.
    void PostCommand(UINT id);

    CCommands& Commands() { return commands_; }
    PanelToolBar& Bar() { return *bar_; }
    MainSettings& Settings() { return mainSettings_; }
    QuickTranslationIcon* QuickIcon() const { return quickIcon_; }
    bool IsResident() const { return resident_; }
    bool IsTrayIconAdded() const { return tray_.IsShown(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void registerCommands();
    void buildWindow();
    // Nothing when no place is stored: the window manager places the panel.
    std::optional<QPoint> savedPosition() const;
    void saveState();
    void showMenu(int menuId, QPoint screenPoint);

    // Launching.
    void onEntry(UINT id);
    void launch(int position, LONG option);
    void startPending();

    // The window's commands.
    void hidePanel();
    void toggleResident();
    void closePanel();
    void openSettings();
    void applyTopmost();
    void showAbout();
    void showHelp();

    // The quick translation icon (timers 2 to 4).
    void applyShowQI();
    void stopQuickIconTimers();
    void sampleCursor();
    void showQuickIcon();
    void hideQuickIcon();
    void checkRestZone();
    void popUpUnderCursor();
    void checkPopUp();
    void putPanelBack();
    bool cursorOverPanel() const;
    bool busy() const;

    CCommands commands_;
    MainSettings mainSettings_;
    IndicationSettings indication_{commands_};
    PanelToolBar* bar_ = nullptr;
    PanelCaption* caption_ = nullptr;
    std::unique_ptr<CommandRouter> router_;
    TrayIcon tray_;
    EnginePairStore store_;
    bool resident_ = false;

    struct PendingLaunch {
        int position = -1;
        LONG option = 0;
        std::u16string text;
    } pending_;

    QPointer<QuickTranslationIcon> quickIcon_;
    QTimer sampleTimer_;
    QTimer restTimer_;
    QTimer popUpTimer_;
    QPoint lastSample_;
    bool sampled_ = false;
    QRect restZone_;
    QRect rectBeforePopUp_;
    bool hiddenBeforePopUp_ = false;
    bool menuOpen_ = false;
    bool settingsOpen_ = false;
};
