// The typing window: its construction and creation, its preferences, the
// hot key, the pin, showing and hiding, and its engine hooks.

#include "typing/mainwindow.h"

#include "engine/enginelookup.h"
#include "engine/engineoptionsptr.h"
#include "engine/translationjobs.h"
#include "framework/alerts.h"
#include "framework/appbase.h"
#include "framework/localizedtext.h"
#include "framework/storedwindowplace.h"
#include "platform/desktop/ownwindows.h"
#include "platform/desktop/windowplacement.h"
#include "platform/led/commandnames.h"
#include "platform/ui/appcommands.h"
#include "platform/ui/qtext.h"
#include "platform/ui/resources.h"
#include "platform/ui/windowops.h"
#include "typing/iconbar.h"
#include "typing/keyrareg.h"
#include "typing/keyraresources.h"
#include "typing/mainwindoweditview.h"
#include "typing/mainwindowview.h"
#include "typing/pushpinicon.h"
#include "typing/vovurezoapplication.h"
#include "typing/vovurezoinfo.h"
#include "windowparts/attacherroralerter.h"
#include "windowparts/dravoconnectorpreffile.h"
#include "windowparts/enginedictionarycheck.h"
#include "windowparts/errorloggingalerter.h"
#include "windowparts/hotkeyflags.h"
#include "windowparts/trayicons.h"

#include <QCloseEvent>
#include <QTimer>

namespace {

// The window constructed last, which Get returns; null before the first one and after its
// destruction.
MainWindow* theWindow = nullptr;

constexpr int kAccelerators = 128;
constexpr LONG kDefaultPlace = 400;
constexpr int kDefaultWidth = 100;
constexpr int kDefaultHeight = 50;
constexpr LONG kDefaultHotKey = 0x0654; // Ctrl+Alt+T
constexpr char kDefaultPair[] = "Japanese to Chinese";

CommandNames undoNames() {
    CommandNames names;
    names.typing = ByUILanguageW("Typing", "入力", "Escritura");
    names.cut = ByUILanguageW("Cut", "切り取り", "Cortar");
    names.clear = ByUILanguageW("Clear", "削除", "Borrar");
    names.paste = ByUILanguageW("Paste", "貼り付け", "Pegar");
    return names;
}

} // namespace

// Without an application object fKeepsProgram starts false, and showEvent then takes no reference
// on the program's behalf.
MainWindow::MainWindow(VOVUrezoApplication* application)
    : fApplication(application), fKeepsProgram(application != nullptr) {
    theWindow = this;
    // A small tool window above the others, with a close button only, from
    // its first X window on.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    MakeToolWindow(*this);
    MarkAsServingOthers(*this);
    RegisterKeyraResources();
    fEngineOptionsWatcher = std::make_unique<DravoSharedEngineOptionsRegistryKeyWatcher>(
        SharedEngineOptionsKeyToWatch());
    SetCommandNames(undoNames());
    try {
        // The shared options are watched only if the engine configuration is not stored locally.
        fEngineOptionsWatcher->Enable(!GetStoreEngineConfigurationLocally());
    } catch (...) {
        // The window works without the watch.
    }
    try {
        // The default pair is set only where no pair is chosen yet and an engine for it is found,
        // so a user's choice is not overwritten.
        if (GetCurrentLanguagePair().empty() && !FindEngineInfoForPair(kDefaultPair).IsNull())
            SetCurrentLanguagePair(kDefaultPair);
    } catch (...) {
        // The suite finds a pair when the engine is first asked for.
    }
    registerCommands();
    // The signal carries the id of the key pressed, so it is compared with ours. Passing this as
    // the context ends the connection with the window.
    connect(&Desktop::Current(), &Desktop::hotKeyPressed, this, [this](int id) {
        if (id == kHotKeyId)
            OnHotKey();
    });
}

// The idle task goes first, so that no idle call reaches a window half taken down. The job is
// cancelled before the suite is let go, and exceptions stop here because one leaving a destructor
// would end the program.
MainWindow::~MainWindow() {
    if (AppBase* app = AppBase::Instance())
        app->RemoveIdleTask(this);
    try {
        CancelTranslationJob();
        fSuite = TranslationEngineObjectSuite();
    } catch (...) {
    }
    fEngineOptionsWatcher->Enable(false);
    RemoveTrayIcon(this, kTrayIconId);
    if (fHotKeyCode)
        Desktop::Current().UnregisterHotKey(kHotKeyId);
    // A window constructed later may have taken the place; it must stay reachable.
    if (theWindow == this)
        theWindow = nullptr;
}

MainWindow* MainWindow::Get() {
    return theWindow;
}

// Null until CreateFrameWindow has built the contents, even though the Qt widget exists from
// construction on.
HWND MainWindow::GetFrameHandle() const {
    return fFrameCreated ? HwndOf(this) : nullptr;
}

// Keys lead to command ids through the accelerator table, and ids lead to actions through the
// command map, so a menu item and a key with the same id do the same thing. The update handlers
// set an item's state and text.
void MainWindow::registerCommands() {
    RegisterAcceleratorTable(kAccelerators, {{QKeySequence("Ctrl+P"), ID_TOGGLE_PIN},
                                             {QKeySequence("Shift+F10"), ID_EDIT_MENU},
                                             {QKeySequence(Qt::Key_Menu), ID_EDIT_MENU},
                                             {QKeySequence("Ctrl+E"), ID_CHOOSE_ENGINE},
                                             {QKeySequence("F1"), ID_HELP}});
    CommandMap& commands = Commands();
    commands.OnCommand(ID_ENTER, [this] { OnEnter(); });
    commands.OnUpdate(ID_ENTER, [](CmdUI& ui) { ui.Enable(); });
    // Forced, since a user who asks to hide the window means it even when it is pinned.
    commands.OnCommand(ID_HIDE, [this] { HideUnlessPinned(true); });
    commands.OnUpdate(ID_HIDE, [this](CmdUI& ui) {
        ui.Enable();
        // Esc hides the window only when it holds no text.
        const std::u16string label = ByUILanguageW("H&ide", "非表示(&I)", "&Ocultar");
        ui.SetText(QString::fromStdU16String(HasText() ? label : label + u"\tESC"));
    });
    commands.OnCommand(ID_TOGGLE_PIN, [this] { TogglePin(); });
    commands.OnUpdate(ID_TOGGLE_PIN, [this](CmdUI& ui) {
        ui.Enable();
        ui.SetCheck(IsPinned() ? 1 : 0);
    });
    commands.OnCommand(ID_CLEAR, [this] { Clear(); });
    commands.OnUpdate(ID_CLEAR, [this](CmdUI& ui) { ui.Enable(HasText()); });
    // Goes through closeEvent, so with Resident set this only hides the window.
    commands.OnCommand(ID_APP_EXIT, [this] { close(); });
    registerOptionCommands();
    registerMenuCommands();
}

bool MainWindow::CreateFrameWindow(HWND) {
    // Makes a repeated call harmless; Select relies on the window being created at most once.
    if (fFrameCreated)
        return true;
    // Each coordinate falls back by itself: with only MainWindowLeft stored as 50, the place asked
    // for is (50, 400). An unpinned window starts from the default place.
    QPoint place(kDefaultPlace, kDefaultPlace);
    if (fPrefs.GetLongOrWrite("WindowPinned", 1) != 0)
        place = QPoint(int(ReadWindowCoordinate(fPrefs, "MainWindowLeft").value_or(kDefaultPlace)),
                       int(ReadWindowCoordinate(fPrefs, "MainWindowTop").value_or(kDefaultPlace)));
    fTitle = kKeyraDisplayName;
    setWindowTitle(QStringFromAnsi(fTitle));
    setWindowIcon(KeyraProgramIcon());
    resize(kDefaultWidth, kDefaultHeight);
    // The title bar too: a window whose title bar is off the screen cannot
    // be dragged.
    PlaceFrameOnScreen(*this, place);
    // Has to precede ApplyPreferences, as the pin that it sets lives in the icon bar made here.
    onCreateClient();
    LoadAccelerators(*this, kAccelerators);
    if (AppBase* app = AppBase::Instance())
        app->AddIdleTask(this);
    fEngineOptionsWatcher->SetOwner(HwndOf(this));
    // Set before ApplyPreferences, which returns at once while this is false.
    fFrameCreated = true;
    ApplyPreferences();
    if (!fSourceText.empty()) {
        // Automation gave the text before the window existed.
        std::u16string text;
        // SetSourceText gets a local text, not a reference to the member, and finds both stored
        // texts empty.
        text.swap(fSourceText);
        fEngineSourceText.clear();
        SetSourceText(text);
    }
    return true;
}

void MainWindow::onCreateClient() {
    fView = new MainWindowView(this);
    fEditView = fView->GetPane();
    fIconBar = fView->GetIconBar();
    setCentralWidget(fView);
    SetActiveView(fEditView);
    // Comes after fEditView is set, because without a pane it does nothing.
    updatePaneLanguage();
    fView->Layout();
    fEditView->setFocus();
}

void MainWindow::ApplyPreferences() {
    if (!fFrameCreated)
        return;
    SetPinned(fPrefs.GetLongOrWrite("WindowPinned", 1) != 0);
    FitToText(false);
    addTrayIcon();
    // The alert is queued, so it opens after the current call has returned and does not hold up
    // the window's creation. It is dropped if the window is destroyed first.
    if (!RegisterPopupHotKey())
        QMetaObject::invokeMethod(
            this,
            [] {
                ShowAlertW(304, ByUILanguageW(
                                    "The hot key of the typing window is used by another "
                                    "program. Choose another one in the window's options.",
                                    "タイピング翻訳のホットキーは他のプログラムが使用しています。"
                                    "別のキーを設定してください。",
                                    "Otro programa usa la tecla de acceso rápido de la ventana "
                                    "de escritura. Elija otra en las opciones."));
            },
            Qt::QueuedConnection);
}

// Returns false only when a hot key is wanted but cannot be had; switched off counts as success.
// The old key is released first, or registering the same combination again would collide with our
// own.
bool MainWindow::RegisterPopupHotKey() {
    Desktop& desktop = Desktop::Current();
    if (fHotKeyCode)
        desktop.UnregisterHotKey(kHotKeyId);
    fHotKeyCode = 0;
    fHotKeyModifiers = 0;
    if (fPrefs.GetLongOr("UseHotKey", 1) == 0)
        return true;
    const StoredHotKey hotKey = DecodeHotKey(ReadStoredHotKey(fPrefs, kDefaultHotKey));
    const UINT code = hotKey.virtualKey;
    // The stored flags and the modifiers number the keys differently: Ctrl+Alt is 2 + 4 = 6 as
    // stored flags and 2 + 1 = 3 as modifiers.
    const UINT modifiers = HotKeyFlagsToModifiers(hotKey.flags);
    if (code == 0 || !desktop.RegisterHotKey(kHotKeyId, modifiers, code))
        return false;
    // Stored only after success, so a nonzero fHotKeyCode means that a key is registered and has
    // to be given back.
    fHotKeyCode = code;
    fHotKeyModifiers = modifiers;
    return true;
}

void MainWindow::SavePosition() {
    // The frame's corner, title bar included, because that is what CreateFrameWindow hands to
    // PlaceFrameOnScreen.
    const QRect frame = frameGeometry();
    fPrefs.SetLong("MainWindowTop", frame.top());
    fPrefs.SetLong("MainWindowLeft", frame.left());
    fPrefs.SetLong("MainWindowWidth", frame.width());
}

// False as long as the icon bar has not been created.
bool MainWindow::IsPinned() const {
    return fIconBar && fIconBar->GetPushPin()->IsPinned();
}

void MainWindow::SetPinned(bool pinned) {
    if (fIconBar)
        fIconBar->GetPushPin()->SetPinned(pinned);
}

void MainWindow::HideUnlessPinned(bool force) {
    // Unforced calls come from losing the activation. A modal operation also takes it away, and
    // the window must not vanish under its own dialog.
    if (!force && (IsPinned() || fModalOperation))
        return;
    hide();
}

// Creates the window if needed, so it can be the first call. showNormal also brings back a
// minimized window.
void MainWindow::Select() {
    if (!fFrameCreated)
        CreateFrameWindow(nullptr);
    showNormal();
    raise();
    activateWindow();
    SetForegroundWindow(HwndOf(this));
    if (fEditView)
        fEditView->setFocus();
    // The keys typed from now on are ours: the window has the keyboard
    // before this returns, not when the program next looks at its messages.
    Desktop::Current().ActivateWindow(HwndOf(this), kDesktopWaitMs);
}

void MainWindow::SetWindowTitle(const std::string& title) {
    fTitle = title;
    setWindowTitle(QStringFromAnsi(title));
}

RECT MainWindow::GetWindowRectangle() const {
    const QRect frame = frameGeometry();
    // Right and bottom lie just past the frame, as in a Windows RECT: left 400 and width 100 give
    // 500, where QRect::right() would say 499.
    return {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
}

void MainWindow::SetWindowRectangle(const RECT& rectangle) {
    // The rectangle is the frame's, as the one read back.
    const QSize frame(int(rectangle.right - rectangle.left), int(rectangle.bottom - rectangle.top));
    // resize takes the size without the frame, so the frame's share is subtracted. If a frame of
    // 120 by 90 is wanted and the borders take 10 by 30, the inside becomes 110 by 60.
    resize(frame - (frameGeometry().size() - size()));
    PlaceFrame(*this, QPoint(int(rectangle.left), int(rectangle.top)));
}

void MainWindow::updatePaneLanguage() {
    if (!fEditView)
        return;
    try {
        const TranslationEngineInfoPtr description = GetCurrentEngineInfoPtr();
        if (!description.IsNull()) {
            fSourceLanguage = QStringFromAnsi(description.GetSourceLanguageA()).toStdU16String();
            fTargetLanguage = QStringFromAnsi(description.GetTargetLanguageA()).toStdU16String();
        }
    } catch (...) {
        // The pane keeps its font.
    }
    // The pane holds the translation once fFinished is set and the typed text before that. If no
    // engine description was found, the languages known from earlier still apply.
    const std::u16string& language = fFinished ? fTargetLanguage : fSourceLanguage;
    if (!language.empty())
        fEditView->SetLanguage(language);
}

void MainWindow::showEvent(QShowEvent* event) {
    FrameWnd::showEvent(event);
    FitToText(true);
    // Started once the window has the keyboard (the first start takes time).
    QTimer::singleShot(0, this, [this] {
        try {
            GetTranslationEngine();
        } catch (...) {
            // Told when a translation is asked for.
        }
    });
    // A shown window keeps the program for its user: one reference, given
    // back at the close.
    if (!fHoldsApplication && fKeepsProgram) {
        // The object may be missing because SetApplication cleared it after an earlier close;
        // showing the window again then makes a new one.
        if (!fApplication)
            fApplication = new VOVUrezoApplication();
        // Guards the count: however often the window is hidden and shown, it holds one reference
        // until closeEvent returns it.
        fHoldsApplication = true;
        fApplication->AddRef();
    }
}

void MainWindow::SetApplication(VOVUrezoApplication* application) {
    fApplication = application;
    // Once the object is gone there is no reference left to give back, so closeEvent must not try.
    if (!application)
        fHoldsApplication = false;
}

void MainWindow::hideEvent(QHideEvent* event) {
    FrameWnd::hideEvent(event);
    // Only a pinned window's place is remembered, matching CreateFrameWindow, which reads it back
    // only when WindowPinned is set.
    if (IsPinned())
        SavePosition();
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        // The pin is read again at each activation, so the stored preference wins over the state
        // the icon had.
        SetPinned(fPrefs.GetLongOrWrite("WindowPinned", 1) != 0);
        updatePaneLanguage();
    } else if (event->type() == QEvent::WindowDeactivate) {
        HideUnlessPinned(false);
    }
    return FrameWnd::event(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Qt must not close the window itself. It is only hidden, and the program's end is left to the
    // reference given back below.
    event->ignore();
    // A resident program keeps its reference and its text, ready for the hot key or the tray icon.
    if (fPrefs.GetLongOr("Resident", 0) != 0) {
        hide();
        return;
    }
    // A cancelled job leaves Enter working when the window shows again.
    ResetTranslation();
    fRunning = false;
    hide();
    if (fHoldsApplication && fApplication) {
        // Cleared before Release, so that a close arriving during that call cannot give the same
        // reference back twice.
        fHoldsApplication = false;
        fApplication->Release();
    }
}

std::unique_ptr<PrefFile> MainWindow::CreatePrefFile() {
    return std::make_unique<VOVUrezoPrefFile>();
}

void MainWindow::AttachErrorAlerter(IDispatch* options) {
    // Tells the alerter whether these options belong to the window's current suite. The null test
    // matters: null options would otherwise equal a suite without preferences.
    AttachWindowErrorAlerter(options, options && options == fSuite.GetPreferences().get(),
                             GetFrameHandle());
    // Newly attached options give the engine a fresh start after an earlier failure.
    fEngineFailed = false;
}
