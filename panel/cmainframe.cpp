/*
 * Builds the panel window, routes its commands and keeps its state between runs. The constructor
 * only wires commands, timers and the tray icon; Create then loads the command list, builds the
 * caption and bar, and applies the stored settings, in that order. Most user actions arrive as
 * posted command ids, so their handlers run from the message loop and not inside the mouse or menu
 * callback that caused them. Closing goes through closePanel, which hides or ends depending on the
 * resident flag, and saveState stores labels and position when the application quits.
 */
#include "panel/cmainframe.h"

#include "framework/appbase.h"
#include "framework/storedwindowplace.h"
#include "panel/cpanelsetting.h"
#include "panel/panelabout.h"
#include "panel/panelcaption.h"
#include "panel/panelresources.h"
#include "panel/paneltexts.h"
#include "panel/paneltoolbar.h"
#include "panel/qndockpreffile.h"
#include "panel/quicktranslationicon.h"
#include "platform/desktop/autostart.h"
#include "platform/desktop/ownwindows.h"
#include "platform/desktop/windowplacement.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/qtext.h"
#include "platform/ui/resources.h"
#include "platform/ui/windowmessage.h"
#include "platform/win/module.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QScreen>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Set by the constructor and cleared by the destructor only if it still names that window, so a
// newer panel is not forgotten when an older one goes.
CMainFrame* current = nullptr;

constexpr char kCannotStartMessage[] =
    "不正なコンポーネントが発見されたため操作パネルを起動できません。\n"
    "バージョンチェッカーを起動して状態を確認して下さい。";

QRect workArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Empty when the module's path cannot be read.
std::string programPath() {
    char path[4096] = {};
    return GetModuleFileNameA(nullptr, path, sizeof path) ? std::string(path) : std::string();
}

} // namespace

CMainFrame::CMainFrame() : QMainWindow(nullptr, Qt::Tool | Qt::FramelessWindowHint) {
    current = this;
    setWindowTitle(PanelDisplayName());
    SetWindowNoActivate(*this);
    MarkAsServingOthers(*this);
    router_ = std::make_unique<CommandRouter>(this, this);
    registerCommands();
    sampleTimer_.callOnTimeout(this, [this] { sampleCursor(); });
    restTimer_.callOnTimeout(this, [this] { checkRestZone(); });
    popUpTimer_.callOnTimeout(this, [this] { checkPopUp(); });
    // Tied to the application's quitting and not to the window's closing, since a resident panel
    // is closed many times in one run.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { saveState(); });
    QObject::connect(&tray_, &TrayIcon::pressed, this, [this](Qt::MouseButton button, QPoint) {
        if (button == Qt::LeftButton)
            ShowPanel();
        else
            PostCommand(ID_TRAY_MENU);
    });
}

CMainFrame::~CMainFrame() {
    // The icon has no parent, so the panel must delete it. The QPointer is null if saveState
    // already did, and the delete then does nothing.
    delete quickIcon_;
    if (current == this)
        current = nullptr;
}

CMainFrame* CMainFrame::Get() {
    return current;
}

void CMainFrame::registerCommands() {
    CommandMap& map = CommandTarget::Commands();
    map.OnCommandRange(ID_FIRST_ENTRY, ID_LAST_ENTRY, [this](UINT id) { onEntry(id); });
    // The bar does not exist until buildWindow has run, hence the test.
    map.OnUpdateRange(ID_FIRST_ENTRY, ID_LAST_ENTRY, [this](CmdUI& ui) {
        if (bar_)
            ui.Enable(bar_->IsButtonEnabled(int(ui.id())));
    });
    // Takes the same path as pressing the entry with info number 0, including the copying of the
    // selection; nothing happens when that entry is not in the list.
    map.OnCommand(ID_QUICK_TRANSLATION, [this] {
        const int quick = commands_.FindByProgID(u"QnSnapra.Application", 0);
        if (quick >= 0)
            onEntry(UINT(commands_.At(quick).commandId));
    });
    map.OnCommand(ID_START_PENDING, [this] { startPending(); });
    map.OnCommand(ID_PANEL_SETTINGS, [this] { openSettings(); });
    map.OnCommand(ID_HIDE_PANEL, [this] { hidePanel(); });
    map.OnCommand(ID_SHOW_PANEL, [this] { ShowPanel(); });
    map.OnCommand(ID_TRAY_MENU, [this] { showMenu(IDR_TRAY_MENU, QCursor::pos()); });
    map.OnCommand(ID_SHOW_LABELS, [this] { bar_->SetShowText(!bar_->GetShowText()); });
    map.OnUpdate(ID_SHOW_LABELS, [this](CmdUI& ui) { ui.SetCheck(bar_ && bar_->GetShowText()); });
    map.OnCommand(ID_ADD_TRAY_ICON,
                  [this] { tray_.Add(LoadIconResource(IDI_TRAY), PanelDisplayName().left(127)); });
    map.OnCommand(ID_REMOVE_TRAY_ICON, [this] { tray_.Remove(); });
    map.OnCommand(ID_RESIDENT, [this] { toggleResident(); });
    map.OnUpdate(ID_RESIDENT, [this](CmdUI& ui) { ui.SetCheck(resident_); });
    map.OnCommand(ID_CLOSE, [this] { closePanel(); });
    map.OnCommand(ID_APP_EXIT, [] { PostQuitMessage(0); });
    map.OnCommand(ID_APP_ABOUT, [this] { showAbout(); });
    map.OnCommand(ID_HELP, [this] { showHelp(); });
    map.OnCommand(ID_QI_SHOW, [this] { showQuickIcon(); });
    map.OnCommand(ID_QI_HIDE, [this] { hideQuickIcon(); });
    map.OnCommand(ID_QI_POPUP_PANEL, [this] { popUpUnderCursor(); });
    map.OnCommand(ID_QI_PUT_PANEL_BACK, [this] { putPanelBack(); });
}

// The order matters. The bar and the indication items work with positions in the command list, so
// the settings entry is inserted before either is set up, and the bar must exist before labels or
// hidden entries can be applied to it.
bool CMainFrame::Create() {
    if (!commands_.LoadInfo())
        return false;
    commands_.InsertOrderPosition(CCommands::MakePanelSettingCommand());
    QnDockPrefFile info("PanelInfo");
    // Without a stored value the labels are shown and the panel is not resident.
    const bool showLabels = info.GetNumber("ShowLabel", 1) == 1;
    resident_ = info.GetNumber("Resident", 0) == 1;
    buildWindow();
    if (!bar_->LoadCommands(showLabels)) {
        AfxMessageBox(kCannotStartMessage);
        return false;
    }
    setWindowIcon(LoadIconResource(IDR_MAINFRAME));
    mainSettings_.Load();
    indication_.Load();
    applyTopmost();
    // Hidden entries leave the bar before the window is sized, so that the size fits what remains.
    bar_->ApplyShownEntries(indication_);
    adjustSize();
    if (const std::optional<QPoint> place = savedPosition())
        move(*place);
    applyShowQI();
    // Posted, so the tray icon is added once the message loop handles it, after Create has
    // returned.
    PostCommand(ID_ADD_TRAY_ICON);
    return true;
}

void CMainFrame::buildWindow() {
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    caption_ = new PanelCaption(PanelDisplayName(), body);
    // The setting is looked up at each double click, so a change made in the sheet counts at once.
    caption_->onDoubleClick = [this] {
        if (mainSettings_.dblClkTryIn)
            PostCommand(ID_HIDE_PANEL);
    };
    caption_->onContextMenu = [this](QPoint place) { showMenu(IDR_PANEL_MENU, place); };
    caption_->onClose = [this] { PostCommand(ID_CLOSE); };
    layout->addWidget(caption_);
    bar_ = new PanelToolBar(commands_, this);
    bar_->onMemberChosen = [this](int id) { PostCommand(UINT(id)); };
    // Labels switched on or off change the bar's size, and the window has to follow.
    bar_->onLayoutChanged = [this] { adjustSize(); };
    layout->addWidget(bar_);
    setCentralWidget(body);
    // As large as its caption and bar, following the labels.
    QMainWindow::layout()->setSizeConstraint(QLayout::SetFixedSize);
    body->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(body, &QWidget::customContextMenuRequested, this,
                     [this, body](QPoint at) { showMenu(IDR_PANEL_MENU, body->mapToGlobal(at)); });
}

std::optional<QPoint> CMainFrame::savedPosition() const {
    std::string text;
    if (!QnDockPrefFile("PanelInfo").GetString("Position", text))
        return std::nullopt;
    // A place on none of the screens comes back to the top left.
    const std::optional<POINT> corner = WindowCornerFromText(text);
    // Text that does not parse is treated like a place off the screens. "30, 40" is used as it
    // stands, while "5000, 5000" on smaller screens gives the top left of the primary screen's
    // available area.
    if (!corner || !OnAScreen({int(corner->x), int(corner->y)}))
        return workArea().topLeft();
    return QPoint(int(corner->x), int(corner->y));
}

void CMainFrame::saveState() {
    // Without a bar the window was not built, so there is nothing to store.
    if (!bar_)
        return;
    QnDockPrefFile info("PanelInfo");
    info.SetLong("ShowLabel", bar_->GetShowText() ? 1 : 0);
    tray_.Remove();
    delete quickIcon_;
    stopQuickIconTimers();
    // Two ints take at most 11 characters each, which with ", " and the terminator makes 25, so 32
    // is enough. The frame's corner is stored because that is what move() sets on the next start.
    char position[32];
    std::snprintf(position, sizeof position, "%d, %d", frameGeometry().left(),
                  frameGeometry().top());
    info.SetString("Position", position);
}

// Returns before the command runs. Commands posted one after another are handled in that order,
// which the quick icon's left click relies on.
void CMainFrame::PostCommand(UINT id) {
    PostMessage(HwndOf(this), WM_COMMAND, id, 0);
}

void CMainFrame::showMenu(int menuId, QPoint screenPoint) {
    QMenu menu(this);
    LoadMenu(menu, PanelTemplateName(menuId));
    UpdateCommandUIOnShow(&menu);
    // exec() runs its own event loop in which the timers go on firing; the flag makes busy() true
    // so that checkPopUp does not put the panel back under an open menu.
    menuOpen_ = true;
    menu.exec(screenPoint);
    menuOpen_ = false;
}

void CMainFrame::ShowPanel() {
    // A topmost window already stays in front, so only the other case needs raise().
    if (mainSettings_.topmost) {
        showNormal();
    } else {
        show();
        raise();
    }
}

void CMainFrame::hidePanel() {
    hide();
}

void CMainFrame::applyTopmost() {
    SetWindowTopmost(*this, mainSettings_.topmost);
}

// Keeps two records in step: the autostart entry, which starts the program with "/Startup", and
// the "Resident" number. Create reads only the number.
void CMainFrame::toggleResident() {
    resident_ = !resident_;
    if (resident_)
        WriteAutostartEntry("QnDock", programPath(), {"/Startup"});
    else
        RemoveAutostartEntry("QnDock");
    QnDockPrefFile("PanelInfo").SetLong("Resident", resident_ ? 1 : 0);
}

void CMainFrame::closePanel() {
    if (resident_)
        hidePanel();
    else
        PostCommand(ID_APP_EXIT);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Qt must not close the window itself; the posted command lets closePanel choose between
    // hiding and ending.
    event->ignore();
    PostCommand(ID_CLOSE);
}

void CMainFrame::openSettings() {
    // Neither the icon nor a pending return of the panel may interfere while the sheet is open;
    // applyShowQI starts the sampling again afterwards.
    stopQuickIconTimers();
    if (quickIcon_)
        quickIcon_->hide();
    // The labels can also be switched from the menu, so the page's value is refreshed from the bar
    // each time.
    indication_.showLabels = bar_->GetShowText();
    settingsOpen_ = true;
    CPanelSetting sheet(this, mainSettings_, indication_,
                        [this](int position) { return bar_->ImageOf(position); });
    // Only OK carries the values over to the window and the bar.
    if (sheet.DoModal() == IDOK) {
        applyTopmost();
        bar_->ApplyShownEntries(indication_);
        bar_->SetShowText(indication_.showLabels);
    }
    settingsOpen_ = false;
    // The icon works on after a cancelled sheet as well.
    applyShowQI();
}

void CMainFrame::showAbout() {
    PanelAboutDlg about(this);
    about.DoModal();
}

void CMainFrame::showHelp() {
    if (AppBase* app = AppBase::Instance())
        app->WinHelp();
}
