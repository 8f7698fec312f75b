/*
 * Builds, shows, hides and tears down the quick translation window and keeps its settings. The
 * object outlives its frame: CreateFrameWindow makes the panes and the status bar,
 * DestroyFrameWindow removes them, and the same object can then build them again. fOwned decides
 * where settings live and whether showing the window holds a reference on the application.
 * fFrameCreated decides whether place and title are read from the live window or from members.
 * Failures to get an engine are caught here, so the window can open without one.
 */
#include "quickwindow/mainwindow.h"

#include "quickwindow/dictionarybrowserconnection.h"

#include "engine/defaultenginepair.h"
#include "engine/enginechooserstatusbar.h"
#include "engine/enginelookup.h"
#include "framework/appbase.h"
#include "framework/localizedtext.h"
#include "framework/storedwindowplace.h"
#include "framework/uilanguage.h"
#include "platform/desktop/ownwindows.h"
#include "platform/desktop/windowplacement.h"
#include "platform/led/commandnames.h"
#include "platform/registry/registry.h"
#include "platform/ui/qtext.h"
#include "platform/ui/resources.h"
#include "platform/ui/windowops.h"
#include "platform/win/tickcount.h"
#include "quickwindow/mainwindoweditview.h"
#include "quickwindow/snapraapplication.h"
#include "quickwindow/snaprainfo.h"
#include "quickwindow/snapraresources.h"
#include "windowparts/dravoconnectorpreffile.h"
#include "windowparts/trayicons.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Set by the constructor, so it names the window made last; a destructor clears it only if it
// still names that window.
MainWindow* theWindow = nullptr;

// Marks a corner nobody has chosen. Right and bottom are counted from it, so width and height
// still come out by subtraction.
constexpr LONG kUnplaced = LONG(0x80000000);
constexpr LONG kDefaultWidth = 400;
constexpr LONG kDefaultHeight = 300;
constexpr int kMinimumTrackWidth = 300;
constexpr int kMinimumTrackHeight = 120;
constexpr int kMinimumPane = 16;
constexpr int kAccelerators = 128;
// How long the translation pane waits for more sentences of a job before it
// shows those that came.
constexpr int kShowArrivedAfter = 25;
constexpr int kChooserPaneWidth = 35;

CommandNames undoNames() {
    auto text = [](const char* english, const char* japanese, const char* spanish) {
        return ByUILanguageW(english, japanese, spanish);
    };
    CommandNames names;
    names.typing = text("Typing", "入力", "escritura");
    names.cut = text("Cut", "切り取り", "Cortar");
    names.clear = text("Clear", "削除", "Despejar");
    names.paste = text("Paste", "貼り付け", "Pegar");
    names.drag = text("Drag", "移動", "Arrastrar");
    names.drop = text("Drop", "移動", "Soltar");
    names.dragAndDrop = text("Drag and Drop", "移動", "Arrastrar y Soltar");
    return names;
}

} // namespace

// Word correspondence and the context menu start on for an owned window and off for an automation
// client, which can switch them later.
MainWindow::MainWindow(SnapraApplication* application, bool owned)
    : HoverWndOwner(this), fWordCorrespondenceEnabled(owned), fApplication(application),
      fOwned(owned), fShowContextMenu(owned), fClock(GetTickCount) {
    theWindow = this;
    MarkAsServingOthers(*this);
    fEngineOptionsWatcher = std::make_unique<DravoSharedEngineOptionsRegistryKeyWatcher>(
        SharedEngineOptionsKeyToWatch());
    // An automation client hands the window its engine.
    fNoAutomaticEngine = !owned;
    SetCommandNames(undoNames());
    // The default pair is set only where no pair is set yet and an engine for it is found.
    if (owned && GetCurrentLanguagePair().empty()) {
        try {
            if (!FindEngineInfoForPair(kDefaultEnginePair).IsNull())
                SetCurrentLanguagePair(kDefaultEnginePair);
        } catch (...) {
            // The suite finds a pair when the engine is first asked for.
        }
    }
    try {
        GetTranslationEngine();
    } catch (...) {
        // The engine-failed flag says so.
    }
    // The shared options are watched only by an owned window that does not keep its engine
    // configuration locally.
    fEngineOptionsWatcher->Enable(owned && !GetStoreEngineConfigurationLocally());
    fFontWatcher.Enable(true);
    fShowArrivedTimer.setSingleShot(true);
    fShowArrivedTimer.setInterval(kShowArrivedAfter);
    connect(&fShowArrivedTimer, &QTimer::timeout, this, [this] { showArrivedSentences(); });
    registerCommands();
}

// The idle task goes first, so that no idle call meets a window half taken down; the job is
// cancelled before the suite that serves it is emptied. An exception leaving a destructor would
// end the program, hence the catch blocks.
MainWindow::~MainWindow() {
    if (AppBase* app = AppBase::Instance())
        app->RemoveIdleTask(this);
    try {
        CancelTranslation();
        fSuite = TranslationEngineObjectSuite();
    } catch (...) {
    }
    try {
        DictionaryBrowserConnection::Instance().Close(true);
    } catch (...) {
        // A browser that cannot be hidden is let go at exit.
    }
    fEngineOptionsWatcher->Enable(false);
    fFontWatcher.Enable(false);
    if (fOwned)
        RemoveTrayIcon(this, kTrayIconId);
    DestroyFrameWindow();
    if (theWindow == this)
        theWindow = nullptr;
}

MainWindow* MainWindow::Get() {
    return theWindow;
}

// Clearing the flag keeps a later hide from calling Release on the new application for a reference
// it never gave.
void MainWindow::SetApplication(SnapraApplication* application) {
    // The reference a shown window holds belongs to the object it was taken from.
    if (fHoldsApplication && fApplication)
        fHoldsApplication = false;
    fApplication = application;
}

// The widget exists from construction on, so the flag, not the widget, tells whether there is a
// frame.
HWND MainWindow::GetFrameHandle() const {
    return fFrameCreated ? HwndOf(this) : nullptr;
}

bool MainWindow::CreateFrameWindow(HWND parent) {
    if (fFrameCreated)
        DestroyFrameWindow();
    // An owned window takes its stored place, with this one as fallback. A client's rectangle
    // counts as given only if its right edge is not 0; otherwise the window is 400 x 300 and
    // unplaced.
    RECT place{kUnplaced, kUnplaced, kUnplaced + kDefaultWidth, kUnplaced + kDefaultHeight};
    if (fOwned) {
        place = ReadWindowRect(fPrefs, "MainWindow", place);
        fWindowTitle = kSnapraDisplayName;
    } else if (fEmbeddedRect.right != 0) {
        place = fEmbeddedRect;
    }
    fParentWindow = parent;
    setWindowTitle(QStringFromAnsi(fWindowTitle));
    ChangeWindowFlag(Qt::Tool, !fShowSysMenu);
    // A parent that is one of this program's widgets is replaced by its top-level window; another
    // handle is wrapped as a foreign window. Without a parent an earlier transient parent is
    // cleared.
    if (QWindow* handle = windowHandle()) {
        QWindow* owner = nullptr;
        if (QWidget* ours = parent ? WidgetOf(parent) : nullptr)
            owner = ours->window()->windowHandle();
        else if (parent)
            owner = QWindow::fromWinId(WId(parent));
        handle->setTransientParent(owner);
    }
    if (place.left == kUnplaced || place.top == kUnplaced) {
        // Nobody placed it: the window manager does, clear of what is there.
        resize(int(place.right - place.left), int(place.bottom - place.top));
    } else {
        const QRect onScreen =
            OntoScreens(QRect(int(place.left), int(place.top), int(place.right - place.left),
                              int(place.bottom - place.top)));
        // The edges are rebuilt from width and height because QRect::right() is left + width - 1:
        // left 10 and width 400 give 409, where the RECT needs 410.
        placeWindow({onScreen.left(), onScreen.top(), onScreen.left() + onScreen.width(),
                     onScreen.top() + onScreen.height()});
    }
    LoadAccelerators(*this, kAccelerators);
    if (AppBase* app = AppBase::Instance())
        app->AddIdleTask(this);
    // The watchers wake this window's idle task.
    fEngineOptionsWatcher->SetOwner(HwndOf(this));
    fFontWatcher.SetOwner(HwndOf(this));
    // Set before onCreate: DestroyFrameWindow returns at once while the flag is off, and after a
    // failure it has to undo the half-built frame.
    fFrameCreated = true;
    setAcceptDrops(true);
    if (!onCreate()) {
        DestroyFrameWindow();
        return false;
    }
    return true;
}

// The rectangle's corner is where the window's frame goes; its size is the
// window's own.
void MainWindow::placeWindow(const RECT& place) {
    move(int(place.left), int(place.top));
    resize(int(place.right - place.left), int(place.bottom - place.top));
}

// The reverse of placeWindow: the frame's corner with the inner size. Mixing them the same way in
// both keeps a stored window from growing by its frame each time it is put back.
RECT MainWindow::placement() const {
    const QPoint corner = frameGeometry().topLeft();
    return {corner.x(), corner.y(), corner.x() + width(), corner.y() + height()};
}

// First everything that could call in is stopped: the job, the idle task, the hot key and the
// clipboard notices. Only then do the widgets go. Calling it without a frame does nothing.
void MainWindow::DestroyFrameWindow() {
    if (!fFrameCreated)
        return;
    CancelTranslation();
    if (AppBase* app = AppBase::Instance())
        app->RemoveIdleTask(this);
    leaveDesktop();
    hide();
    SetActiveView(nullptr);
    fActiveSource = fActiveTranslation = nullptr;
    // The pointers are cleared before the widgets are deleted, so a focus or resize event on the
    // way finds null, which focusInEvent and equalizeSplitter test for.
    fHVSource = fHVTranslation = fStackedSource = fStackedTranslation = fTranslationOnly = nullptr;
    fSideBySide = fStacked = fActiveSplitter = nullptr;
    delete takeCentralWidget();
    if (fStatusBar) {
        setStatusBar(nullptr);
        fStatusBar = nullptr;
    }
    setMenuBar(nullptr);
    // actions() returns its list by value, so removing actions does not disturb the loop.
    for (QAction* shortcut : actions()) {
        removeAction(shortcut);
        delete shortcut;
    }
    // UpdatePaneFonts skips a pair it has already applied; forgetting the pair makes it set the
    // fonts of the next frame's new panes.
    fSourceLanguage.clear();
    fTargetLanguage.clear();
    fFrameCreated = false;
}

bool MainWindow::onCreate() {
    fStatusBar = new EngineChooserStatusBar(kChooserPaneWidth);
    if (!fStatusBar->Create(this, {0, ID_STATUS_PANE, ID_ENGINE_PANE}, fOwned ? this : nullptr)) {
        delete fStatusBar;
        fStatusBar = nullptr;
        return false;
    }
    if (fOwned || GetShowMenuBar())
        setWindowIcon(LoadIconResource(kBigIcon));
    if (fOwned)
        setMinimumSize(kMinimumTrackWidth, kMinimumTrackHeight);
    // The panes must exist before the commands are updated, the settings applied and any early
    // text put in.
    onCreateClient();
    Router().UpdateCommandUI();
    ApplyDisplaySettings();
    if (!fSourceText.empty()) {
        // An automation client gave the text before the window existed.
        std::u16string text;
        // Both stored forms are emptied first, so that SetSourceText does not find the same text
        // already held.
        text.swap(fSourceText);
        fEngineSourceText.clear();
        SetSourceText(text);
    }
    if (fOwned && fPrefs.GetBoolOr("TaskBarIcon", true))
        AddTrayIcon(
            this, kTrayIconId, [this](UINT mouseMessage) { OnTrayNotify(mouseMessage); },
            LoadIconResource(kSmallIcon), kSnapraDisplayName);
    return true;
}

// Both layouts are built with panes of their own and one is hidden; the fActive pointers name the
// pair in use.
void MainWindow::onCreateClient() {
    auto* client = new QWidget;
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    makeSplitters();
    layout->addWidget(fStacked);
    layout->addWidget(fSideBySide);
    setCentralWidget(client);
    const bool sideBySide = GetUseSplitterHandV();
    fActiveSplitter = sideBySide ? fSideBySide : fStacked;
    fActiveSource = sideBySide ? fHVSource : fStackedSource;
    fActiveTranslation = sideBySide ? fHVTranslation : fStackedTranslation;
    (sideBySide ? fStacked : fSideBySide)->hide();
    UpdatePaneFonts(false);
    fActiveTranslation->SetReadOnly(true);
    fActiveSource->setFocus();
    SetActiveView(fActiveSource);
}

// The lambda takes the pane pointers by reference and so fills the members of the layout it
// builds. The source is added first, which puts it on top or at the left.
void MainWindow::makeSplitters() {
    auto make = [this](Qt::Orientation orientation, MainWindowEditView*& source,
                       MainWindowEditView*& translation) {
        auto* splitter = new QSplitter(orientation);
        splitter->setChildrenCollapsible(false);
        source = new MainWindowEditView(this, true);
        translation = new MainWindowEditView(this, false);
        for (MainWindowEditView* pane : {source, translation}) {
            pane->setMinimumSize(kMinimumPane, kMinimumPane);
            splitter->addWidget(pane);
        }
        // QSplitter shares out the room in proportion to these numbers, so equal ones give equal
        // halves.
        splitter->setSizes({1, 1});
        return splitter;
    };
    fStacked = make(Qt::Vertical, fStackedSource, fStackedTranslation);
    fSideBySide = make(Qt::Horizontal, fHVSource, fHVTranslation);
}

MainWindowEditView* MainWindow::GetTranslationPane() const {
    return fTranslationOnly ? fTranslationOnly : fActiveTranslation;
}

void MainWindow::ShowWindowNormal() {
    // showNormal would also undo a maximised state, so it is kept for the minimised window; show
    // leaves the state as it is.
    if (isMinimized())
        showNormal();
    else
        show();
}

void MainWindow::BringToFront() {
    ShowWindowNormal();
    raise();
    activateWindow();
    SetForegroundWindow(HwndOf(this));
}

void MainWindow::ChangeWindowFlag(Qt::WindowType flag, bool on) {
    if (bool(windowFlags() & flag) == on)
        return;
    // Qt hides the window to change a flag: that is no hiding by the user.
    const bool shown = isVisible();
    // While this is set, showEvent and hideEvent do not call onShown. Otherwise the hide would
    // release the application's reference, perhaps the last, while the window is only changing a
    // flag.
    fChangingFlags = true;
    setWindowFlag(flag, on);
    if (shown)
        show();
    fChangingFlags = false;
}

void MainWindow::showEvent(QShowEvent* event) {
    FrameWnd::showEvent(event);
    // Spontaneous events come from the window system, as when the user minimises or restores, and
    // leave the reference alone.
    if (!event->spontaneous() && !fChangingFlags)
        onShown(true);
}

void MainWindow::hideEvent(QHideEvent* event) {
    FrameWnd::hideEvent(event);
    if (!event->spontaneous() && !fChangingFlags)
        onShown(false);
}

// A shown owned window keeps the program alive; one reference however it
// was shown or minimised.
void MainWindow::onShown(bool shown) {
    if (!shown) {
        if (fHoldsApplication && fApplication) {
            // Cleared before Release, so that a call leading back here cannot release twice.
            fHoldsApplication = false;
            fApplication->Release();
        }
        return;
    }
    if (fOwned && !fHoldsApplication && fApplication) {
        fHoldsApplication = true;
        fApplication->AddRef();
    }
    // Showing also tries for an engine; without one the window stays up.
    try {
        GetTranslationEngine();
    } catch (...) {
    }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    FrameWnd::resizeEvent(event);
    // The resize made by CreateFrameWindow comes before fFrameCreated is set, when there is no
    // splitter to divide yet.
    if (!isMinimized() && fFrameCreated && GetAutoResizeCommand() && !GetTranslationPaneOnly())
        equalizeSplitter();
}

void MainWindow::equalizeSplitter() {
    if (!fActiveSplitter)
        return;
    const int whole = fActiveSplitter->orientation() == Qt::Horizontal ? fActiveSplitter->width()
                                                                       : fActiveSplitter->height();
    // A whole of 400 gives 197 and 203. A whole of 20 gives 16 and 16, more than there is, and the
    // splitter then fits the sizes itself.
    const int first = std::max(kMinimumPane, whole / 2 - 3);
    fActiveSplitter->setSizes({first, std::max(kMinimumPane, whole - first)});
}

void MainWindow::focusInEvent(QFocusEvent* event) {
    // The frame has no use for the keyboard itself, so focus goes on to the source pane.
    if (fActiveSource)
        fActiveSource->setFocus();
    FrameWnd::focusInEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps Qt from closing the window by itself; OnClose decides what happens.
    event->ignore();
    OnClose();
}

void MainWindow::OnClose() {
    // A resident program only puts its window away: the job runs on, and the place is not stored
    // on this path.
    if (fOwned && IsResidentAtLogOn()) {
        hide();
        return;
    }
    CloseWindow();
}

// Hiding comes last because it leads through hideEvent and onShown to the application's Release,
// after which the program may end; the place has to be stored by then.
void MainWindow::CloseWindow() {
    CancelTranslation();
    if (fOwned) {
        // A minimised window does not show the place it returns to, so the one stored earlier is
        // left as it is.
        if (!isMinimized()) {
            const RECT place = placement();
            fPrefs.SetLong("MainWindowTop", place.top);
            fPrefs.SetLong("MainWindowLeft", place.left);
            fPrefs.SetLong("MainWindowWidth", place.right - place.left);
            fPrefs.SetLong("MainWindowHeight", place.bottom - place.top);
        }
        if (fApplication)
            fApplication->SetResident(false, true, false);
    }
    hide();
}

// Gives the panes in use the fonts of the engine's two languages. Without an engine, its
// description or the panes, nothing changes. `force` is for when the fonts may differ though the
// pair is the same.
void MainWindow::UpdatePaneFonts(bool force) {
    ComPtr<IDispatch> engine;
    try {
        engine = GetTranslationEngine();
    } catch (...) {
        return;
    }
    if (!engine || !fActiveSource)
        return;
    const TranslationEngineInfoPtr description = fSuite.GetEngineInfo();
    if (description.IsNull())
        return;
    const std::string source = description.GetSourceLanguageA();
    const std::string target = description.GetTargetLanguageA();
    if (!force && source == fSourceLanguage && target == fTargetLanguage)
        return;
    fSourceLanguage = source;
    fTargetLanguage = target;
    fActiveSource->SetLanguageFont(source);
    fActiveTranslation->SetLanguageFont(target);
    if (fTranslationOnly)
        fTranslationOnly->SetLanguageFont(target);
}

// An owned window reads its preferences at every call, and `cache` is just a copy. For a client's
// window `cache` is the setting itself and `fallback` plays no part: ShowStatusBar falls back to
// true in the preferences, yet starts false in memory.
bool MainWindow::cachedPref(const char* name, bool fallback, bool& cache) {
    if (fOwned)
        cache = fPrefs.GetBoolOr(name, fallback);
    return cache;
}

// Writes to memory in both cases, and for an owned window also to the preferences, as 1 or 0.
void MainWindow::storePref(const char* name, bool value, bool& cache) {
    cache = value;
    if (fOwned)
        fPrefs.SetLong(name, value ? 1 : 0);
}

bool MainWindow::GetSrcFromClipboard() {
    return cachedPref("SrcFromClipboard", false, fSrcFromClipboard);
}

void MainWindow::SetSrcFromClipboard(bool on) {
    storePref("SrcFromClipboard", on, fSrcFromClipboard);
}

bool MainWindow::GetShowStatusBar() {
    return cachedPref("ShowStatusBar", true, fShowStatusBar);
}

void MainWindow::SetShowStatusBar(bool on) {
    storePref("ShowStatusBar", on, fShowStatusBar);
}

bool MainWindow::GetTranslationPaneOnly() {
    // Stored the other way round, as whether the source shows: no entry reads as true, which means
    // both panes.
    if (fOwned)
        fTranslationPaneOnly = !fPrefs.GetBoolOr("ShowSrcWindow", true);
    return fTranslationPaneOnly;
}

void MainWindow::SetTranslationPaneOnly(bool on) {
    fTranslationPaneOnly = on;
    if (fOwned)
        fPrefs.SetLong("ShowSrcWindow", on ? 0 : 1);
}

bool MainWindow::GetShowMenuBar() {
    return cachedPref("ShowMenuBar", true, fShowMenuBar);
}

void MainWindow::SetShowMenuBar(bool on) {
    storePref("ShowMenuBar", on, fShowMenuBar);
}

bool MainWindow::GetAppFloats() {
    return cachedPref("AppFloats", false, fAppFloats);
}

void MainWindow::SetAppFloats(bool on) {
    storePref("AppFloats", on, fAppFloats);
}

bool MainWindow::GetUseSplitterHandV() {
    return cachedPref("UseSplitterHandV", true, fUseSplitterHandV);
}

bool MainWindow::GetAutoResizeCommand() {
    return cachedPref("AutoResizeCommand", false, fAutoResizeCommand);
}

// A live frame refreshes the stored rectangle first, so a user's move or resize is seen; without a
// frame the last one set is returned.
RECT MainWindow::GetWindowRectangle() {
    if (fFrameCreated)
        fEmbeddedRect = placement();
    return fEmbeddedRect;
}

void MainWindow::SetWindowRectangle(const RECT& rectangle) {
    // Kept even without a frame: CreateFrameWindow uses it later for a window that is not owned.
    fEmbeddedRect = rectangle;
    if (fFrameCreated) {
        placeWindow(rectangle);
        update();
    }
}

// Follows the live title in the same way. For an owned window CreateFrameWindow replaces a title
// set earlier with the program's display name.
std::string MainWindow::GetWindowTitle() {
    if (fFrameCreated)
        fWindowTitle = AnsiFromQString(windowTitle());
    return fWindowTitle;
}

void MainWindow::SetWindowTitle(const std::string& title) {
    fWindowTitle = title;
    if (fFrameCreated)
        setWindowTitle(QStringFromAnsi(title));
}

// HoverNow comes through here as well, so a clock given to SetClock also times the hover tip.
DWORD MainWindow::now() const {
    return fClock();
}
