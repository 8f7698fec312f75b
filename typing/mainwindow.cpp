// The typing window: its construction and creation, its preferences, the
// hot key, the pin, showing and hiding, and its engine hooks.

#include "typing/mainwindow.h"

#include "engine/enginelookup.h"
#include "engine/engineoptionsptr.h"
#include "engine/translationjobs.h"
#include "framework/alerts.h"
#include "framework/appbase.h"
#include "framework/localizedtext.h"
#include "framework/workarea.h"
#include "platform/led/commandnames.h"
#include "platform/ui/appcommands.h"
#include "platform/ui/qtext.h"
#include "platform/ui/resources.h"
#include "platform/ui/windowops.h"
#include "typing/keyrareg.h"
#include "typing/mainwindoweditview.h"
#include "typing/vovurezoapplication.h"
#include "typing/vovurezoinfo.h"
#include "windowparts/dravoconnectorpreffile.h"
#include "windowparts/enginedictionarycheck.h"
#include "windowparts/errorloggingalerter.h"
#include "windowparts/hotkeyflags.h"
#include "windowparts/trayicons.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace {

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

QIcon pinIcon() {
    return DrawnIcon([](QPainter& painter, int size) {
        painter.setPen(QPen(Qt::darkGray, size / 10.0));
        painter.setBrush(QColor(200, 40, 40));
        painter.drawEllipse(QRectF(size * 0.3, size * 0.1, size * 0.4, size * 0.4));
        painter.drawLine(QPointF(size * 0.5, size * 0.5), QPointF(size * 0.5, size * 0.95));
    });
}

} // namespace

MainWindow::MainWindow(VOVUrezoApplication* application) : fApplication(application) {
    theWindow = this;
    fEngineOptionsWatcher = std::make_unique<DravoSharedEngineOptionsRegistryKeyWatcher>(
        SharedEngineOptionsKeyToWatch());
    SetCommandNames(undoNames());
    try {
        fEngineOptionsWatcher->Enable(!GetStoreEngineConfigurationLocally());
    } catch (...) {
        // The window works without the watch.
    }
    try {
        if (GetCurrentLanguagePair().empty() && !FindEngineInfoForPair(kDefaultPair).IsNull())
            SetCurrentLanguagePair(kDefaultPair);
    } catch (...) {
        // The suite finds a pair when the engine is first asked for.
    }
    registerCommands();
    connect(&Desktop::Current(), &Desktop::hotKeyPressed, this, [this](int id) {
        if (id == kHotKeyId)
            OnHotKey();
    });
}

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
    if (theWindow == this)
        theWindow = nullptr;
}

MainWindow* MainWindow::Get() {
    return theWindow;
}

HWND MainWindow::GetFrameHandle() const {
    return fFrameCreated ? HwndOf(this) : nullptr;
}

void MainWindow::registerCommands() {
    RegisterAcceleratorTable(kAccelerators, {{QKeySequence("Ctrl+P"), ID_TOGGLE_PIN}});
    CommandMap& commands = Commands();
    commands.OnCommand(ID_ENTER, [this] { OnEnter(); });
    commands.OnUpdate(ID_ENTER, [](CmdUI& ui) { ui.Enable(); });
    commands.OnCommand(ID_HIDE, [this] { HideUnlessPinned(true); });
    commands.OnUpdate(ID_HIDE, [](CmdUI& ui) { ui.Enable(); });
    commands.OnCommand(ID_TOGGLE_PIN, [this] { TogglePin(); });
    commands.OnUpdate(ID_TOGGLE_PIN, [this](CmdUI& ui) {
        ui.Enable();
        ui.SetCheck(IsPinned() ? 1 : 0);
    });
    commands.OnCommand(ID_CLEAR, [this] { Clear(); });
    commands.OnUpdate(ID_CLEAR, [this](CmdUI& ui) { ui.Enable(HasText()); });
    commands.OnCommand(ID_APP_EXIT, [this] { close(); });
    registerOptionCommands();
}

bool MainWindow::CreateFrameWindow(HWND) {
    if (fFrameCreated)
        return true;
    RECT place{kDefaultPlace, kDefaultPlace, kDefaultPlace + kDefaultWidth,
               kDefaultPlace + kDefaultHeight};
    if (fPrefs.GetLongOrWrite("WindowPinned", 1) != 0) {
        const LONG top = fPrefs.GetLongOr("MainWindowTop", kDefaultPlace);
        const LONG left = fPrefs.GetLongOr("MainWindowLeft", kDefaultPlace);
        place = {left, top, left + kDefaultWidth, top + kDefaultHeight};
        FitRectToWorkArea(place);
    }
    fTitle = kKeyraDisplayName;
    setWindowTitle(QStringFromAnsi(fTitle));
    setWindowIcon(KeyraProgramIcon());
    // A small tool window above the others.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint);
    move(int(place.left), int(place.top));
    resize(int(place.right - place.left), int(place.bottom - place.top));
    onCreateClient();
    LoadAccelerators(*this, kAccelerators);
    if (AppBase* app = AppBase::Instance())
        app->AddIdleTask(this);
    fEngineOptionsWatcher->SetOwner(HwndOf(this));
    fFrameCreated = true;
    ApplyPreferences();
    if (!fSourceText.empty()) {
        // Automation gave the text before the window existed.
        std::u16string text;
        text.swap(fSourceText);
        fEngineSourceText.clear();
        SetSourceText(text);
    }
    return true;
}

void MainWindow::onCreateClient() {
    auto* client = new QWidget;
    auto* layout = new QHBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    fPushPin = new QToolButton;
    fPushPin->setCheckable(true);
    fPushPin->setIcon(pinIcon());
    fPushPin->setAutoRaise(true);
    fPushPin->setToolTip(QString::fromStdU16String(ByUILanguageW(
        "Keep Visible (Ctrl+P)", "固定位置に表示 (Ctrl+P)", "Mantener visible (Ctrl+P)")));
    fPushPin->setFocusPolicy(Qt::NoFocus);
    connect(fPushPin, &QToolButton::clicked, this, [this](bool pinned) {
        // The button shows the new state already; SetPinned stores it.
        fPushPin->setChecked(!pinned);
        SetPinned(pinned);
        if (fEditView)
            fEditView->setFocus();
    });
    layout->addWidget(fPushPin, 0, Qt::AlignTop);
    fEditView = new MainWindowEditView(this);
    fEditView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(fEditView, 1);
    setCentralWidget(client);
    SetActiveView(fEditView);
    updatePaneLanguage();
    fEditView->setFocus();
}

void MainWindow::ApplyPreferences() {
    if (!fFrameCreated)
        return;
    SetPinned(fPrefs.GetLongOrWrite("WindowPinned", 1) != 0);
    FitToText(false);
    AddTrayIcon(
        this, kTrayIconId,
        [this](UINT mouseMessage) {
            if (mouseMessage == kTrayLeftButtonDown)
                Select();
        },
        KeyraProgramIcon(), kKeyraDisplayName);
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

bool MainWindow::RegisterPopupHotKey() {
    Desktop& desktop = Desktop::Current();
    if (fHotKeyCode)
        desktop.UnregisterHotKey(kHotKeyId);
    fHotKeyCode = 0;
    fHotKeyModifiers = 0;
    if (fPrefs.GetLongOr("UseHotKey", 1) == 0)
        return true;
    const StoredHotKey hotKey = DecodeHotKey(DWORD(fPrefs.GetLongOr("HotKey", kDefaultHotKey)));
    const UINT code = hotKey.virtualKey;
    const UINT modifiers = HotKeyFlagsToModifiers(hotKey.flags);
    if (code == 0 || !desktop.RegisterHotKey(kHotKeyId, modifiers, code))
        return false;
    fHotKeyCode = code;
    fHotKeyModifiers = modifiers;
    return true;
}

void MainWindow::SavePosition() {
    const QRect frame = frameGeometry();
    fPrefs.SetLong("MainWindowTop", frame.top());
    fPrefs.SetLong("MainWindowLeft", frame.left());
    fPrefs.SetLong("MainWindowWidth", frame.width());
}

bool MainWindow::IsPinned() const {
    return fPushPin && fPushPin->isChecked();
}

void MainWindow::SetPinned(bool pinned) {
    if (!fPushPin || pinned == IsPinned())
        return;
    fPushPin->setChecked(pinned);
    fPrefs.SetLong("WindowPinned", pinned ? 1 : 0);
    if (!pinned)
        SavePosition();
}

void MainWindow::HideUnlessPinned(bool force) {
    if (!force && (IsPinned() || fModalOperation))
        return;
    hide();
}

void MainWindow::Select() {
    if (!fFrameCreated)
        CreateFrameWindow(nullptr);
    showNormal();
    raise();
    activateWindow();
    SetForegroundWindow(HwndOf(this));
    if (fEditView)
        fEditView->setFocus();
}

void MainWindow::SetWindowTitle(const std::string& title) {
    fTitle = title;
    setWindowTitle(QStringFromAnsi(title));
}

RECT MainWindow::GetWindowRectangle() const {
    const QRect frame = frameGeometry();
    return {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
}

void MainWindow::SetWindowRectangle(const RECT& rectangle) {
    move(int(rectangle.left), int(rectangle.top));
    resize(int(rectangle.right - rectangle.left), int(rectangle.bottom - rectangle.top));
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
    const std::u16string& language = fFinished ? fTargetLanguage : fSourceLanguage;
    if (!language.empty())
        fEditView->SetLanguage(language);
}

void MainWindow::showEvent(QShowEvent* event) {
    FrameWnd::showEvent(event);
    FitToText(true);
    try {
        GetTranslationEngine();
    } catch (...) {
        // Told when a translation is asked for.
    }
    // A shown window keeps the program for its user.
    if (!fHoldsApplication && fApplication) {
        fHoldsApplication = true;
        fApplication->AddRef();
    }
}

void MainWindow::hideEvent(QHideEvent* event) {
    FrameWnd::hideEvent(event);
    if (IsPinned())
        SavePosition();
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        SetPinned(fPrefs.GetLongOrWrite("WindowPinned", 1) != 0);
        updatePaneLanguage();
    } else if (event->type() == QEvent::WindowDeactivate) {
        HideUnlessPinned(false);
    }
    return FrameWnd::event(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (fPrefs.GetLongOr("Resident", 0) != 0) {
        hide();
        return;
    }
    CancelTranslationJob();
    hide();
    if (fHoldsApplication && fApplication) {
        fHoldsApplication = false;
        fApplication->Release();
    }
}

std::unique_ptr<PrefFile> MainWindow::CreatePrefFile() {
    return std::make_unique<VOVUrezoPrefFile>();
}

void MainWindow::AttachErrorAlerter(IDispatch* options) {
    if (options && options == fSuite.GetPreferences().get())
        CheckAndReportEngineDictionaries(options, GetFrameHandle());
    TurnOffMarkupOptions(options);
    EngineOptionsPtr(options).SetErrorSink(
        MakeComObject<ErrorLoggingAlerter>(GetFrameHandle()).get());
    fEngineFailed = false;
}
