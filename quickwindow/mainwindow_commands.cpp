// The quick translation window's commands, its context menu and its
// status pane.

#include "quickwindow/mainwindow.h"

#include "engine/enginechoosermenu.h"
#include "engine/enginechooserstatusbar.h"
#include "engine/translationenginelocatorptr.h"
#include "framework/sharedsettingsopener.h"
#include "framework/uilanguage.h"
#include "platform/ui/appcommands.h"
#include "platform/ui/filecommands.h"
#include "platform/ui/resources.h"
#include "platform/ui/windowops.h"
#include "quickwindow/caboutdlg.h"
#include "quickwindow/mainwindoweditview.h"
#include "quickwindow/panetext.h"
#include "quickwindow/snapraapplication.h"
#include "quickwindow/snapraprompts.h"
#include "quickwindow/snapraresources.h"
#include "windowparts/popupmenus.h"
#include "windowparts/runappprefile.h"
#include "windowparts/trayicons.h"

#include <QCursor>
#include <QMenu>
#include <QScreen>
#include <QTimer>

namespace {

constexpr UINT kIdleMessage = 57345;
// The first command of the tray menu's submenu that OnTrayMenu replaces with an engine chooser.
constexpr UINT kEnginePlaceholder = 5200;

} // namespace

// Command handlers do the work; update handlers only set an item's enabled state, check mark or
// text. The handlers capture this, so they must not run once the window is gone.
void MainWindow::registerCommands() {
    RegisterSnapraResources();
    CommandMap& commands = Commands();
    commands.OnCommand(ID_APP_EXIT, [this] { OnClose(); });
    commands.OnCommand(ID_TRANSLATE, [this] { TranslateAtOnce(); });
    commands.OnUpdate(ID_TRANSLATE, [](CmdUI& ui) { ui.Enable(); });
    commands.OnCommand(ID_CLEAR_ALL, [this] { OnClearAll(); });
    // Picks the pane by the same rule as OnClearAll. Change both together, or the item will be
    // enabled for one pane and empty the other.
    commands.OnUpdate(ID_CLEAR_ALL, [this](CmdUI& ui) {
        MainWindowEditView* translation = GetTranslationPane();
        const bool translationSide = fTranslationOnly || (translation && translation->hasFocus());
        MainWindowEditView* pane = translationSide ? translation : fActiveSource;
        ui.Enable(pane && pane->GetLength() > 0);
    });
    commands.OnCommand(ID_SHOW_CONTEXT_MENU, [this] { OnShowContextMenu(QCursor::pos()); });
    commands.OnCommand(ID_RESIDENT, [this] { OnResident(); });
    commands.OnUpdate(ID_RESIDENT, [](CmdUI& ui) {
        ui.Enable();
        // The check mark follows the Run entry itself, not the stored ResidentCommand setting.
        ui.SetCheck(IsResidentAtLogOn() ? 1 : 0);
    });
    commands.OnCommand(ID_TOGGLE_PIN, [this] {
        // A missing setting counts as pinned, so the first toggle writes 0. The default must match
        // the one in the update handler, or the check mark and the toggle disagree.
        fPrefs.SetLong("WindowPinned", fPrefs.GetBoolOr("WindowPinned", true) ? 0 : 1);
    });
    commands.OnUpdate(ID_TOGGLE_PIN, [this](CmdUI& ui) {
        ui.Enable();
        ui.SetCheck(fPrefs.GetBoolOr("WindowPinned", true) ? 1 : 0);
    });
    commands.OnCommand(ID_NO_TRAY_ICON, [this] { fPrefs.SetLong("TaskBarIcon", 0); });
    commands.OnCommand(ID_HIDE, [this] { hide(); });
    commands.OnCommand(ID_SHARED_OPTIONS, [] { OpenSharedSettings(); });
    commands.OnUpdate(ID_SHARED_OPTIONS, [](CmdUI& ui) { ui.Enable(); });
    commands.OnCommand(ID_FILE_SAVE_AS, [this] { SaveAs(); });
    // Disabled while a translation is running, when the sentences may still be changing.
    commands.OnUpdate(ID_FILE_SAVE_AS, [this](CmdUI& ui) { ui.Enable(!fTranslation.IsRunning()); });
    commands.OnCommand(ID_APP_ABOUT, [this] { OnAbout(); });
    commands.OnCommandRange(EngineChooser_::kFirstPairCommand, EngineChooser_::kLastPairCommand,
                            [this](UINT id) {
                                EngineChooser_ chooser;
                                chooser.SetOwner(this, true);
                                // The offset from the first command is the pair's index:
                                // kFirstPairCommand + 2 chooses pair 2.
                                chooser.OnPairChosen(id - EngineChooser_::kFirstPairCommand);
                            });
    commands.OnUpdate(ID_STATUS_PANE, [this](CmdUI& ui) {
        const QString text = GetStatusText();
        ui.SetText(text);
        ui.Enable();
        // The pane is fitted to its text at each update, so a longer status is given its room as
        // soon as it appears.
        if (fStatusBar)
            fStatusBar->StatusBarPaneFitText(1, text, 0);
    });
    commands.OnCommand(ID_HELP, [this] {
        if (fApplication)
            SnapraApplication::ShowProgramHelp(fHelpFilePath);
    });
    commands.OnUpdate(ID_HELP, [](CmdUI& ui) { ui.Enable(); });
    commands.OnCommand(ID_TRAY_MENU, [this] { OnTrayMenu(); });
    registerOptionCommands();
    registerWordCommands();
}

QString MainWindow::MessageStringOf(UINT id) {
    // Only an owned window shows the idle text; otherwise the status message stays empty.
    if (id == kIdleMessage && !fOwned)
        return {};
    return GetCommandStatusText(id);
}

QString MainWindow::ToolTipTextOf(UINT id) {
    return GetCommandTooltipText(id);
}

// The popup to show is the submenu of the holder's first action, and the word items are added
// there. Returns null if the menu resource can't be loaded; the caller must keep the holder for as
// long as the popup is in use.
std::unique_ptr<QMenu> MainWindow::MakeContextMenu() {
    auto holder = std::make_unique<QMenu>(this);
    if (!LoadMenu(*holder, ResourceName(kContextMenu, GetUILanguage())))
        return nullptr;
    if (!holder->actions().isEmpty() && holder->actions().front()->menu())
        AppendWordItems(*holder->actions().front()->menu());
    return holder;
}

void MainWindow::OnShowContextMenu(const QPoint& point) {
    if (!fShowContextMenu)
        return;
    std::unique_ptr<QMenu> holder = MakeContextMenu();
    if (!holder || holder->actions().isEmpty() || !holder->actions().front()->menu())
        return;
    QMenu* menu = holder->actions().front()->menu();
    WatchPopup(menu);
    // Set before exec, since OnInitMenuPopup recognises the context menu by this pointer.
    fContextMenu = menu;
    // Clears the pointer however exec ends, even by an exception. Being declared after holder, it
    // is destroyed first, so fContextMenu is reset before the menu goes.
    struct Forget {
        QPointer<QMenu>& menu;
        ~Forget() { menu = nullptr; }
    } forget{fContextMenu};
    menu->exec(point);
}

// The context menu loses its disabled items; any other popup keeps them and is offered the lookup
// instead.
void MainWindow::OnInitMenuPopup(QMenu* popup) {
    if (popup == fContextMenu)
        RemoveDisabledMenuItems(popup);
    else
        OfferLookupIn(*popup);
}

void MainWindow::OnClearAll() {
    // Stops the job first, so that it can't go on working with sentences that are about to be
    // cleared.
    CancelTranslation();
    MainWindowEditView* translation = GetTranslationPane();
    const bool translationSide = fTranslationOnly || (translation && translation->hasFocus());
    MainWindowEditView* pane = translationSide ? translation : fActiveSource;
    if (pane) {
        PaneSetText(*pane, u"");
        pane->GetUndoHandler().Commit();
        // Emptied, not edited: nothing becomes due.
        fTranslationPending = false;
    }
    // Cleared even if only one pane was emptied, because the sentences tie the two texts together.
    // Both panes then refresh their highlighting, which would otherwise show a match that no
    // longer exists.
    fTranslation.Sentences().clear();
    if (fActiveSource)
        fActiveSource->HilightFromSelection(false);
    if (translation)
        translation->HilightFromSelection(false);
}

bool MainWindow::IsResidentAtLogOn() {
    return RunEntryExists("QnSnapra");
}

void MainWindow::OnResident() {
    // The new state is the opposite of the Run entry, not of the setting. If the entry was removed
    // elsewhere, the next toggle turns it on again.
    const bool resident = !IsResidentAtLogOn();
    fPrefs.SetLong("ResidentCommand", resident ? 1 : 0);
    if (fApplication)
        fApplication->SetResident(resident, true, true);
}

void MainWindow::OnTrayNotify(UINT mouseMessage) {
    if (mouseMessage != kTrayLeftButtonDown && mouseMessage != kTrayRightButtonDown)
        return;
    // An unpinned window is centred in the screen area left free by the task bar. A 400 by 300
    // frame in 1920 by 1040 at the origin moves to 760, 370. The frame's geometry is used because
    // move() places the frame, not the client area.
    if (!fPrefs.GetBoolOr("WindowPinned", true)) {
        if (QScreen* screen = this->screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    BringToFront();
    // Sent from the event loop after this notice has returned, since the menu's exec would
    // otherwise block inside the handler.
    if (mouseMessage == kTrayRightButtonDown)
        QTimer::singleShot(0, this, [this] { Router().SendCommand(ID_TRAY_MENU); });
}

void MainWindow::OnTrayMenu() {
    // No menu while the options dialog is open or the window is disabled, as its commands would
    // then act beneath a modal dialog.
    if (fOptionsDialogOpen || !fFrameCreated || !isEnabled())
        return;
    const QPoint point = QCursor::pos();
    QMenu holder(this);
    if (!LoadMenu(holder, ResourceName(kTrayMenu, GetUILanguage())) || holder.actions().isEmpty())
        return;
    QMenu* menu = holder.actions().front()->menu();
    if (!menu)
        return;
    if (QMenu* placeholder = FindSubMenuByFirstCommand(menu, kEnginePlaceholder)) {
        TranslationEngineLocatorPtr locator;
        locator.Create();
        const size_t pairs = locator.GetPairNames(true).size();
        QMenu* chooser = nullptr;
        // Four pairs still go in the flat menu; the fifth switches to the grouped one.
        if (pairs > 4) {
            auto* grouped = new EngineChooserMenuClass(this);
            grouped->SetOwner(this, true);
            chooser = grouped;
        } else {
            auto* flat = new EngineChooserMenu(this);
            flat->SetOwner(this, true);
            chooser = flat;
        }
        // Makes the tray menu the owner, so the chooser goes with it and not with the window. The
        // flags are passed again because setParent without them would turn the popup into a plain
        // child widget.
        chooser->setParent(menu, chooser->windowFlags());
        chooser->setTitle(placeholder->title());
        // Swaps the submenu on the existing item, which keeps its place in the menu.
        for (QAction* item : menu->actions()) {
            if (item->menu() == placeholder)
                item->setMenu(chooser);
        }
    }
    WatchPopup(menu);
    menu->exec(point);
}

void MainWindow::OnAbout() {
    CAboutDlg about(this);
    about.DoModal();
}
