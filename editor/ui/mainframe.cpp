/*
 * Builds and runs the editor's main window on top of the framework's MDI frame. The constructor
 * registers the command and update handlers; LoadFrame then sets texts, menu and accelerators and
 * ends in OnCreate, which restores the placement, makes the two bars and reads back their state.
 * The status panes, the wrapped submenus and the context menu ask GetActiveEditorDocument anew
 * when they are refreshed or opened, and so follow the active window. SaveWindowState writes the
 * preferences that restorePlacement and OnCreate read at the next start.
 */
#include "editor/ui/mainframe.h"

#include "editor/document/translatorassistantdoc.h"
#include "editor/document/translatorassistantpreffile.h"
#include "editor/ui/cmytoolbar.h"
#include "editor/ui/editorcommandids.h"
#include "editor/ui/editorcommandprompts.h"
#include "editor/ui/editorexceptionreport.h"
#include "editor/ui/sentencepropertieswindow.h"
#include "editor/ui/statusbar.h"
#include "framework/alerts.h"
#include "framework/appbase.h"
#include "framework/commandprompttext.h"
#include "framework/localizedtext.h"
#include "framework/storedwindowplace.h"
#include "framework/uilanguage.h"
#include "framework/unicodemenu.h"
#include "framework/workarea.h"
#include "platform/ui/dialogcontrols.h"
#include "platform/ui/docmanager.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/mdichildwnd.h"
#include "platform/ui/qtext.h"
#include "platform/ui/resources.h"
#include "platform/ui/uiapplication.h"
#include "platform/ui/view.h"
#include "platform/ui/windowops.h"

#include <QAction>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSessionManager>
#include <QStyle>
#include <QStyleOptionComplex>

#include <climits>

namespace {

// The smallest LONG, given as left and top where nothing is stored. Right and bottom are built
// from it by adding a size, so the subtraction in restorePlacement gives that size back.
constexpr LONG kUseDefault = LONG(0x80000000);
constexpr const char* kPlace = "MainWindow";
constexpr const char* kTop = "MainWindowTop";
constexpr const char* kLeft = "MainWindowLeft";
constexpr const char* kWidth = "MainWindowWidth";
constexpr const char* kHeight = "MainWindowHeight";
constexpr const char* kBarState = "DocBarState";
constexpr const char* kToolBarState = "MainToolBarEx";
constexpr int kSelectionBoth = 2;

// Without a document manager no document counts as open, so the session may end.
bool anyDocumentOpen() {
    DocManager* manager = DocManager::Current();
    if (!manager)
        return false;
    for (const auto& docTemplate : manager->GetTemplates()) {
        if (!docTemplate->GetDocuments().empty())
            return true;
    }
    return false;
}

std::string selectionKindText(TranslatorAssistantDoc* document) {
    // Without a document the kind is kNone, which falls to the default label below.
    const int32_t kind = document ? document->GetSelection().kind : ViewSelection::kNone;
    switch (kind) {
    case ViewSelection::kSource:
        return ByUILanguage("Source", "原文");
    case ViewSelection::kTranslation:
        return ByUILanguage("Translation", "訳文");
    case kSelectionBoth:
        return ByUILanguage("Both", "原文／訳文");
    default:
        return ByUILanguage("None", "文書なし");
    }
}

} // namespace

QString ToolTipForBuffer(const std::string& text) {
    QString tip = QStringFromAnsi(text);
    // The limit counts UTF-16 units: 79, beside the terminating zero. Where the 79th unit is the
    // first half of a surrogate pair the cut falls at 78, so that no half character is left at the
    // end.
    const int room = MainFrame::kToolTipBufferLength - 1;
    if (tip.size() > room)
        tip.truncate(tip.at(room - 1).isHighSurrogate() ? room - 1 : room);
    return tip;
}

// The bars do not exist until OnCreate, so a handler registered here that uses statusBar_ tests it
// first.
MainFrame::MainFrame() {
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    CommandMap& commands = Commands();
    commands.OnCommand(ID_WINDOW_CLOSE, [this] { SendSysCommandToActive(SC_CLOSE); });
    commands.OnCommand(ID_WINDOW_CLOSE_ALL, [this] { closeAll(); });
    commands.OnCommand(ID_WINDOW_NEXT, [this] { SendSysCommandToActive(SC_NEXTWINDOW); });
    commands.OnCommand(ID_WINDOW_PREVIOUS, [this] { SendSysCommandToActive(SC_PREVWINDOW); });
    commands.OnCommand(ID_SENTENCE_PROPERTIES, [] {
        SentencePropertiesWindow& window = SentencePropertiesWindow::Get();
        if (window.isVisible())
            window.Hide();
        else
            window.Show();
    });
    commands.OnUpdate(ID_SENTENCE_PROPERTIES, [](CmdUI& ui) {
        ui.Enable();
        // Exists is asked first, so a mere refresh of the menus does not call Get while there is
        // no such window.
        ui.SetCheck(SentencePropertiesWindow::Exists() &&
                    SentencePropertiesWindow::Get().isVisible());
    });
    for (UINT id : {ID_WINDOW_NEXT, ID_WINDOW_PREVIOUS, SC_NEXTWINDOW})
        commands.OnUpdate(id, [this](CmdUI& ui) { updateWindowCycling(ui); });
    commands.OnUpdate(ID_WINDOW_ARRANGE, [this](CmdUI& ui) {
        bool minimised = false;
        for (QMdiSubWindow* window : GetMdiClient()->subWindowList())
            minimised = minimised || window->isMinimized();
        ui.Enable(minimised);
    });
    // The update handler doubles as the chooser's refresh. It does not force one, unlike
    // UpdateEngineChooserPane with its default argument.
    commands.OnUpdate(ID_STATUS_ENGINE_CHOOSER, [this](CmdUI& ui) {
        if (statusBar_)
            statusBar_->ShowEngineChooser(GetActiveEditorDocument(), false);
        ui.Enable();
    });
    commands.OnUpdate(ID_STATUS_BACKGROUND, [this](CmdUI& ui) {
        TranslatorAssistantDoc* document = GetActiveEditorDocument();
        // Without a document the text is empty and the share is -1, so no percentage is added; a
        // share of 0 is shown.
        std::string text = document ? document->GetBackgroundStatusText() : std::string();
        // Long work shows how far it has come.
        if (const int32_t done = document ? document->GetBackgroundPercentDone() : -1; done >= 0)
            text += " " + std::to_string(done) + "%";
        setPaneText(StatusBar::kBackgroundPane, ui, text);
    });
    commands.OnUpdate(ID_STATUS_SELECTION, [this](CmdUI& ui) {
        setPaneText(StatusBar::kSelectionPane, ui, selectionKindText(GetActiveEditorDocument()));
    });
    // The desktop's session manager asks before the session ends, and cancel refuses it. With this
    // frame as the connection's context, the connection ends with the frame.
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, this,
                     [this](QSessionManager& session) {
                         if (!OnQueryEndSession())
                             session.cancel();
                     });
}

MainFrame::~MainFrame() = default;

MainFrame* MainFrame::Get() {
    UiApplication* app = UiApplication::Instance();
    return app ? dynamic_cast<MainFrame*>(app->MainWindow()) : nullptr;
}

// The result is OnCreate's, so a status bar that cannot be made fails the load just as a toolbar
// does.
bool MainFrame::LoadFrame(int resourceId) {
    auto text = [](const char* english, const char* japanese) {
        return QString::fromStdU16String(ByUILanguageW(english, japanese));
    };
    SetWindowListTexts({text("&More Windows...", "その他のウィンドウ(&M)..."),
                        text("Select Window", "ウィンドウの選択"), text("OK", "OK"),
                        text("Cancel", "キャンセル")});
    SetTitle(QStringFromAnsi(PromptLineOf(LoadStringResource(UINT(resourceId)))));
    const QIcon icon = LoadIconResource(resourceId);
    if (!icon.isNull())
        setWindowIcon(icon);
    SetDefaultMenu(ResourceName(IDM_MAIN_NO_DOCUMENT, GetUILanguage()));
    LoadAccelerators(*this, resourceId);
    return OnCreate();
}

bool MainFrame::OnCreate() {
    // Placed before it has a handle, the window is placed by its frame.
    restorePlacement();
    if (AppBase* app = AppBase::Instance())
        SetWindowLongPtrA(HwndOf(this), GWLP_USERDATA, app->GetInstanceTag());

    toolBar_ = new CMyToolBar(this);
    // Qt's saveState and restoreState know a toolbar by its object name; under another name the
    // stored state would not reach this bar.
    toolBar_->setObjectName(QStringLiteral("MainToolBar"));
    SetDlgCtrlID(toolBar_, int(AFX_IDW_TOOLBAR));
    if (!toolBar_->LoadToolBarEx(IDR_MAINTOOLBAR))
        return false;
    addToolBar(Qt::TopToolBarArea, toolBar_);
    toolBar_->SetShowText(false);
    DescribeCommands(toolBar_);

    statusBar_ = new StatusBar;
    if (!statusBar_->Create(this))
        return false;

    TranslatorAssistantPrefFile prefs;
    std::vector<BYTE> barState;
    // restoreState places toolbars that already exist, so it must follow addToolBar. Where nothing
    // is stored the bars stay as they were just made.
    if (prefs.GetBinary(kBarState, barState))
        restoreState(
            QByteArray(reinterpret_cast<const char*>(barState.data()), qsizetype(barState.size())));
    // The buttons and the label setting are kept under a key of their own, apart from Qt's state.
    // Coming last, a stored setting wins over the SetShowText(false) above.
    toolBar_->RestoreToolBarState(kToolBarState);
    return true;
}

void MainFrame::restorePlacement() {
    TranslatorAssistantPrefFile prefs;
    // On a first start the window is wide enough for every menu of its bar.
    const LONG fallbackWidth = std::max(kDefaultWidth, widestMenuBar());
    RECT place = ReadWindowRect(
        prefs, kPlace,
        {kUseDefault, kUseDefault, kUseDefault + fallbackWidth, kUseDefault + kDefaultHeight});
    // The least size is enforced by moving the right and bottom edges: a rectangle 100 wide
    // becomes 250 wide with its left edge unmoved. This comes before the fitting, which then works
    // on the final size.
    place.right = place.left + std::max(place.right - place.left, kMinimumWidth);
    place.bottom = place.top + std::max(place.bottom - place.top, kMinimumHeight);
    FitRectToWorkArea(place);
    // The position is the frame's outer corner, the size its inside.
    resize(place.right - place.left, place.bottom - place.top);
    move(place.left, place.top);
}

int MainFrame::widestMenuBar() {
    // What a maximised document window adds to the bar: its icon before
    // the menus, its three buttons after them.
    QStyleOptionComplex controls;
    controls.initFrom(this);
    controls.subControls =
        QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
    const int button = style()->pixelMetric(QStyle::PM_TitleBarButtonSize, &controls, this);
    // The style is asked for the size of three buttons side by side, since it may add room of its
    // own around them.
    const int added = button + style()
                                   ->sizeFromContents(QStyle::CT_MdiControls, &controls,
                                                      QSize(3 * button, button), this)
                                   .width();
    // The added width counts for the document menu alone, as without a document no window can be
    // maximised. A menu that does not load adds nothing; if neither loads the result is 0 and the
    // caller's default width wins.
    int widest = 0;
    for (int menu : {IDM_MAIN_NO_DOCUMENT, IDM_DOCUMENT}) {
        // Without a parent the bar is measured against the screen, not
        // against this window's present width.
        QMenuBar bar;
        if (LoadMenu(bar, ResourceName(menu, GetUILanguage())))
            widest = std::max(widest, bar.sizeHint().width() + (menu == IDM_DOCUMENT ? added : 0));
    }
    return widest;
}

void MainFrame::SaveWindowState() {
    TranslatorAssistantPrefFile prefs;
    // While minimised the placement stored before is kept, but the bars are still saved. The
    // position is the outer corner and the size the inside, the same pair that restorePlacement
    // hands to move and resize.
    if (!isMinimized()) {
        prefs.SetLong(kTop, pos().y());
        prefs.SetLong(kLeft, pos().x());
        prefs.SetLong(kWidth, width());
        prefs.SetLong(kHeight, height());
    }
    if (toolBar_)
        toolBar_->SaveToolBarState(kToolBarState);
    const QByteArray state = saveState();
    prefs.SetBinary(kBarState, DWORD(state.size()), state.constData());
}

void MainFrame::OnClose() {
    // Written before the base class handles the close, while the window and its bars are still
    // there to be asked.
    SaveWindowState();
    MDIFrameWnd::OnClose();
}

std::string MainFrame::GetMessageString(UINT id) {
    return GetCommandPromptLine(id);
}

std::string MainFrame::GetToolTipText(UINT id) {
    return AnsiFromQString(ToolTipForBuffer(GetCommandTooltipText(id)));
}

bool MainFrame::UpdateEngineChooserPane(bool force) {
    MainFrame* frame = Get();
    if (!frame || !frame->statusBar_)
        return false;
    frame->statusBar_->ShowEngineChooser(frame->GetActiveEditorDocument(), force);
    return true;
}

// The second argument is not used; the window takes the flag counts alone.
void MainFrame::UpdateSentenceProperties(const SentenceFlagCounts& counts, int32_t) {
    SentencePropertiesWindow::Get().Update(counts);
}

void MainFrame::ReportException() {
    ReportEditorException();
}

TranslatorAssistantDoc* MainFrame::GetActiveEditorDocument() const {
    MDIChildWnd* frame = MDIGetActive();
    // A window on its way out can still be the active one; its document is treated as gone. The
    // cast below gives null for a document of another kind.
    if (!frame || frame->IsBeingDestroyed())
        return nullptr;
    return dynamic_cast<TranslatorAssistantDoc*>(frame->GetActiveDocument());
}

bool MainFrame::ShowContextMenu(int x, int y) {
    if (!GetActiveEditorDocument())
        return false;
    // The resource loads as a bar, and the menu to show is the submenu of its first item. exec
    // returns once the menu has closed, so the holder on the stack outlives the popup it owns.
    QMenu holder(this);
    if (!LoadMenu(holder, ResourceName(IDM_TEXT_CONTEXT, GetUILanguage())) ||
        holder.actions().isEmpty())
        return false;
    QMenu* popup = holder.actions().front()->menu();
    if (!popup)
        return false;
    WatchPopup(popup);
    DescribeCommands(popup);
    popup->exec(QPoint(x, y));
    return true;
}

void MainFrame::BringToFront() {
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

bool MainFrame::OnQueryEndSession() {
    if (!anyDocumentOpen())
        return true;
    ShowAlert(304, ByUILanguage("Cannot shut down with documents that have not been closed.  "
                                "Please close the open documents and then shut down again.",
                                "文書を開いたままシャットダウンすることはできません。開いている文書"
                                "を閉じてからシャットダウンしてください。"));
    return false;
}

// Runs for a menu about to show. The document updates the popup first, then the alternates and
// bookmarks submenus are swapped for wrappers. For a popup that has neither, wrapSubmenu returns
// null and nothing is swapped.
void MainFrame::OnInitMenuPopup(QMenu* popup) {
    TranslatorAssistantDoc* document = GetActiveEditorDocument();
    const std::u16string target = document ? document->TargetLanguageName() : std::u16string();
    const std::u16string source = document ? document->SourceLanguageName() : std::u16string();
    if (document) {
        try {
            document->UpdateWordSubmenu(popup);
        } catch (...) {
            // The menu opens as it is.
        }
    }
    // The alternates follow the active document's target language, the
    // bookmarks its source language.
    if (UnicodeMenu* alternates = wrapSubmenu(popup, ID_ALTERNATE_WORD_FIRST, target)) {
        // The language is set at each opening, since a wrapper made earlier still carries that of
        // the document active then.
        alternatesMenu_ = alternates;
        alternates->SetLanguage(target);
    }
    if (UnicodeMenu* bookmarks = wrapSubmenu(popup, ID_BOOKMARK_FIRST, source)) {
        bookmarksMenu_ = bookmarks;
        bookmarks->SetLanguage(source);
    }
}

// Recognises the submenu by the command id of its first item rather than by its title, which
// changes with the UI language. Empty submenus are passed over.
UnicodeMenu* MainFrame::wrapSubmenu(QMenu* popup, UINT firstId, const std::u16string& language) {
    for (QAction* item : popup->actions()) {
        QMenu* submenu = item->menu();
        if (!submenu || submenu->actions().isEmpty() ||
            GetCommandId(submenu->actions().front()) != firstId)
            continue;
        // A wrapper from an earlier opening holds the same first id, so the search finds it again
        // and no second one is made.
        if (auto* wrapped = dynamic_cast<UnicodeMenu*>(submenu))
            return wrapped;
        auto* wrapper = new UnicodeMenu(language, popup);
        wrapper->setTitle(submenu->title());
        for (QAction* action : submenu->actions()) {
            // Actions owned by the old submenu would be deleted along with it, so the wrapper
            // takes them over first. Actions owned elsewhere keep their owner and are merely
            // listed in the wrapper.
            if (action->parent() == submenu)
                action->setParent(wrapper);
            wrapper->addAction(action);
        }
        UpdateCommandUIOnShow(wrapper);
        WatchPopup(wrapper);
        // Inserting before the old item and then removing that item keeps the submenu's place in
        // the popup. The old submenu's deletion waits for the event loop, as a menu is just
        // opening here.
        popup->insertMenu(item, wrapper);
        popup->removeAction(item);
        submenu->deleteLater();
        return wrapper;
    }
    return nullptr;
}

void MainFrame::setPaneText(int pane, CmdUI& ui, const std::string& text) {
    ui.Enable();
    // The update handlers run again and again; unchanged text returns here before the pane is set
    // and fitted anew. The pane number must be below 4, the size of the cache, or at() throws.
    std::string& cached = paneTexts_.at(size_t(pane));
    if (text == cached)
        return;
    cached = text;
    const QString shown = QStringFromAnsi(text);
    ui.SetText(shown);
    if (statusBar_)
        statusBar_->StatusBarPaneFitText(pane, shown, 0);
}

void MainFrame::updateWindowCycling(CmdUI& ui) {
    // Cycling needs a second window to go to, so with a single document both commands stay
    // disabled.
    ui.Enable(MDIGetActive() != nullptr && GetDocumentWindows().size() > 1);
}

// Closes the active window, or the first of the list when none is active or the active one is
// already being destroyed, until none is left. Declining at SaveModified ends the loop with the
// remaining windows open.
void MainFrame::closeAll() {
    MDIChildWnd* previous = nullptr;
    for (;;) {
        MDIChildWnd* frame = MDIGetActive();
        if (!frame || frame->IsBeingDestroyed()) {
            const std::vector<MDIChildWnd*> windows = GetDocumentWindows();
            if (windows.empty())
                return;
            frame = windows.front();
        }
        // A window that stays open ends the loop.
        if (frame == previous)
            return;
        // Kept for comparison alone and not followed, as the window may be gone by the next round.
        previous = frame;
        if (Document* document = frame->GetActiveDocument()) {
            if (!document->SaveModified())
                return;
            document->OnCloseDocument();
        } else if (QMdiSubWindow* window = frame->GetMdiSubWindow()) {
            window->close();
        }
    }
}
