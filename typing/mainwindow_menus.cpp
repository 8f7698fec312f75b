// The typing window's menus: the edit menu, the engine chooser and its pair
// commands, the notification area's menu items and the about box.

#include "typing/mainwindow.h"

#include "engine/enginechooserbutton.h"
#include "engine/enginechoosermenu.h"
#include "framework/localizedtext.h"
#include "framework/sharedsettingsopener.h"
#include "framework/uilanguage.h"
#include "platform/ui/appcommands.h"
#include "platform/ui/resources.h"
#include "typing/caboutdlg.h"
#include "typing/iconbar.h"
#include "typing/keyraresources.h"
#include "typing/myenginechooserbutton.h"
#include "typing/vovurezoapplication.h"
#include "windowparts/popupmenus.h"

#include <QMenu>
#include <QTimer>

namespace {

constexpr UINT kEnginePlaceholder = 5200;

} // namespace

void MainWindow::registerMenuCommands() {
    CommandMap& commands = Commands();
    auto enabled = [](CmdUI& ui) { ui.Enable(); };
    commands.OnCommand(ID_EDIT_MENU,
                       [this] { ShowMenuResource(kEditMenu, mapToGlobal(QPoint())); });
    commands.OnUpdate(ID_EDIT_MENU, enabled);
    commands.OnCommand(ID_CHOOSE_ENGINE, [this] {
        // As a click on the chooser; nothing while it is not there.
        MyEngineChooserButton* chooser = fIconBar ? fIconBar->GetEngineChooser() : nullptr;
        if (chooser && chooser->isVisible())
            QTimer::singleShot(0, chooser, [chooser] { chooser->ShowChooserMenu(); });
    });
    commands.OnUpdate(ID_CHOOSE_ENGINE, enabled);
    commands.OnCommandRange(EngineChooser_::kFirstPairCommand, EngineChooser_::kLastPairCommand,
                            [this](UINT id) {
                                // A chooser without a window handles the choice as the
                                // button would.
                                EngineChooserButton chooser;
                                chooser.SetOwner(this, true);
                                const size_t index = id - EngineChooser_::kFirstPairCommand;
                                if (index < chooser.GetPairList().size())
                                    chooser.OnPairChosen(index);
                                UpdateEngineChooserButton();
                            });
    commands.OnCommand(ID_ABOUT, [this] {
        CAboutDlg about(this);
        about.DoModal();
    });
    commands.OnUpdate(ID_ABOUT, enabled);
    commands.OnCommand(ID_HELP, [this] { VOVUrezoApplication::ShowProgramHelp(fHelpFilePath); });
    commands.OnUpdate(ID_HELP, enabled);
    commands.OnCommand(ID_SHARED_SETTINGS, [] { OpenSharedSettings(); });
    commands.OnUpdate(ID_SHARED_SETTINGS, enabled);
    // The command itself opens the options sheet at its hot key page. The
    // label reads "UseHotKey" with the default the key's registration
    // reads, so that it never offers to add a key that works.
    commands.OnUpdate(ID_HOTKEY_SETTINGS, [this](CmdUI& ui) {
        ui.Enable();
        const bool used = fPrefs.GetLongOr("UseHotKey", 1) != 0;
        ui.SetText(QString::fromStdU16String(
            used ? ByUILanguageW("Edit Hot &Key...", "ホットキー変更(&K)...",
                                 "Editar tecla de &acceso rápido...")
                 : ByUILanguageW("Add Hot &Key...", "ホットキー設定(&K)...",
                                 "Agregar tecla de &acceso rápido...")));
    });
    commands.OnCommand(ID_TRAY_ICON, [this] { addTrayIcon(); });
    commands.OnUpdate(ID_TRAY_ICON, enabled);
    commands.OnCommand(ID_TRAY_MENU, [this] { ShowTrayMenu(); });
    commands.OnUpdate(ID_TRAY_MENU, enabled);
    commands.OnCommand(ID_RESIDENT, [this] { ToggleResident(); });
    commands.OnUpdate(ID_RESIDENT, [this](CmdUI& ui) {
        ui.Enable();
        ui.SetCheck(IsResident() ? 1 : 0);
    });
}

void MainWindow::UpdateEngineChooserButton() {
    if (fIconBar)
        fIconBar->GetEngineChooser()->Refresh();
}

void MainWindow::ShowMenuResource(int menu, const QPoint& point) {
    QMenu holder(this);
    if (LoadMenu(holder, ResourceName(menu, GetUILanguage())))
        ShowPopupMenu(point, holder);
}

void MainWindow::ShowPopupMenu(const QPoint& point, QMenu& holder) {
    if (holder.actions().isEmpty() || !holder.actions().front()->menu())
        return;
    QMenu* menu = holder.actions().front()->menu();
    if (QMenu* placeholder = FindSubMenuByFirstCommand(menu, kEnginePlaceholder)) {
        auto* chooser = new EngineChooserMenuClass(menu);
        chooser->SetOwner(this, true);
        chooser->setTitle(placeholder->title());
        for (QAction* item : menu->actions())
            if (item->menu() == placeholder)
                item->setMenu(chooser);
    }
    WatchPopup(menu);
    // Updated and tidied as it will be when it opens: a menu of which
    // nothing applies does not open.
    for (QAction* item : menu->actions())
        Router().UpdateCommandUI(*item);
    OnInitMenuPopup(menu);
    if (menu->isEmpty())
        return;
    fModalOperation = true;
    menu->exec(point);
    fModalOperation = false;
}

void MainWindow::OnInitMenuPopup(QMenu* popup) {
    RemoveDisabledMenuItems(popup);
    for (QAction* item : popup->actions()) {
        if (GetCommandId(item) != ID_ENTER)
            continue;
        const std::u16string label = fFinished ? ByUILanguageW("Commit", "確定", "Insertar")
                                               : ByUILanguageW("Translate", "翻訳", "Traducir");
        item->setText(QString::fromStdU16String(label) + QStringLiteral("\tEnter"));
    }
}
