/*
 * Keeps the menu bar, the commands and the system keys in step with the active document window. A
 * change of sub-window arrives in onSubWindowActivated, which tells the old and the new document
 * window and then lets OnUpdateFrameMenu load another menu where needed. Commands try the active
 * document window before the frame's own map, which the constructor fills. PreparePopup rebuilds
 * the window list and the recent files, whose items carry a mark so that the next filling can
 * remove them. A window item's id is its place in GetListedWindows, so the menu and its command
 * must both use that list.
 */
#include "platform/ui/mdiframewnd.h"

#include "platform/ui/dialogcontrols.h"
#include "platform/ui/docmanager.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/document.h"
#include "platform/ui/mdichildwnd.h"
#include "platform/ui/qtext.h"
#include "platform/ui/resources.h"
#include "platform/ui/uiapplication.h"
#include "platform/ui/view.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr int kRecentFileDisplayLength = 40;
constexpr const char* kGeneratedItem = "frameGenerated";

bool isWindowCommand(UINT id) {
    return id >= ID_WINDOW_NEW && id <= ID_WINDOW_NEW + 15;
}

bool isRecentFileCommand(UINT id) {
    return id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST;
}

// Popups are known by the ids they hold, not by their titles, so a translated menu works as well.
// The window list's own ids start at 0xFF00, outside both ranges tested here.
bool holdsItem(const QMenu* popup, bool (*wanted)(UINT)) {
    const QList<QAction*> actions = popup->actions();
    return std::any_of(actions.begin(), actions.end(),
                       [wanted](const QAction* action) { return wanted(GetCommandId(action)); });
}

void removeGenerated(QMenu* popup) {
    // The loop runs over a copy of the list, so items can be taken out on the way. Removing an
    // action does not delete it, hence the separate delete.
    for (QAction* action : popup->actions()) {
        if (action->property(kGeneratedItem).toBool()) {
            popup->removeAction(action);
            delete action;
        }
    }
}

QAction* markGenerated(QAction* action) {
    action->setProperty(kGeneratedItem, true);
    return action;
}

// "&1 /path/to/file", long paths shortened in the middle, ampersands doubled.
QString recentFileItemText(int index, const std::string& path) {
    QString shown = QFile::decodeName(path.c_str());
    if (shown.size() > kRecentFileDisplayLength) {
        // Half of the room beside the dots: (40 - 3) / 2 = 18, so a path of 41 characters becomes
        // 18 + 3 + 18 = 39.
        const int keep = (kRecentFileDisplayLength - 3) / 2;
        shown = shown.left(keep) + QStringLiteral("...") + shown.right(keep);
    }
    // Doubled after the shortening, so that the cut cannot split a pair.
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // The path goes in last, so a "%1" within it is not taken for a place to fill.
    return QStringLiteral("&%1 %2").arg(index + 1).arg(shown);
}

} // namespace

MDIChildWnd* DocumentWindowOf(QMdiSubWindow* window) {
    return window ? MDIChildWnd::Of(window->widget()) : nullptr;
}

MDIFrameWnd::MDIFrameWnd() : mdiArea_(new QMdiArea(this)) {
    setCentralWidget(mdiArea_);
    QObject::connect(mdiArea_, &QMdiArea::subWindowActivated, this,
                     [this](QMdiSubWindow* window) { onSubWindowActivated(window); });

    CommandMap& commands = Commands();
    commands.OnCommand(ID_WINDOW_CASCADE, [this] { MDICascade(); });
    commands.OnCommand(ID_WINDOW_TILE_HORZ, [this] { MDITile(true); });
    commands.OnCommand(ID_WINDOW_TILE_VERT, [this] { MDITile(false); });
    commands.OnCommand(ID_WINDOW_ARRANGE, [this] { MDIIconArrange(); });
    commands.OnCommand(ID_APP_EXIT, [this] { close(); });
    // The two ids are neighbours (0xE800 and 0xE801), so the range covers just these two bars.
    commands.OnCommandRange(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR,
                            [this](UINT id) { toggleBar(id); });
    commands.OnUpdateRange(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR,
                           [this](CmdUI& ui) { updateBar(ui); });
    commands.OnCommandRange(AFX_IDM_FIRST_MDICHILD,
                            AFX_IDM_FIRST_MDICHILD + kMaxWindowListItems - 1, [this](UINT id) {
                                // The list is made anew when the command runs: id 0xFF02 means the
                                // third window listed now. The check below covers a list that has
                                // become shorter since the menu was filled.
                                std::vector<MDIChildWnd*> windows = GetListedWindows();
                                size_t index = id - AFX_IDM_FIRST_MDICHILD;
                                if (index < windows.size())
                                    MDIActivate(windows[index]);
                            });
    // The id right after the nine windows, 0xFF09, belongs to the item that opens the dialog.
    commands.OnCommand(AFX_IDM_FIRST_MDICHILD + kMaxWindowListItems, [this] { SelectWindow(); });
    // The document windows' own keys, once for all of them.
    const std::pair<const char*, UINT> windowKeys[] = {
        {"Ctrl+F4", SC_CLOSE}, {"Ctrl+F6", SC_NEXTWINDOW}, {"Ctrl+Shift+F6", SC_PREVWINDOW}};
    for (const auto& [keys, command] : windowKeys) {
        auto* action = new QAction(this);
        action->setShortcut(QKeySequence(QString::fromLatin1(keys)));
        QObject::connect(action, &QAction::triggered, this,
                         [this, command = command] { SendSysCommandToActive(command); });
        // Being the action's parent is not enough: its shortcut works only once the action is
        // added to a widget.
        addAction(action);
    }
    commands.OnUpdateRange(AFX_IDM_FIRST_MDICHILD, AFX_IDM_FIRST_MDICHILD + kMaxWindowListItems,
                           [](CmdUI& ui) { ui.Enable(); });
}

MDIFrameWnd::~MDIFrameWnd() = default;

MDIChildWnd* MDIFrameWnd::MDIGetActive() const {
    // The current window stays the active one while another program, or a
    // dialog, has the activation.
    return DocumentWindowOf(mdiArea_->currentSubWindow());
}

std::vector<MDIChildWnd*> MDIFrameWnd::GetDocumentWindows() const {
    std::vector<MDIChildWnd*> windows;
    for (QMdiSubWindow* window : mdiArea_->subWindowList(QMdiArea::CreationOrder)) {
        MDIChildWnd* frame = DocumentWindowOf(window);
        // Leaves out sub-windows that hold something other than a document window, and frames on
        // their way out.
        if (frame && !frame->IsBeingDestroyed())
            windows.push_back(frame);
    }
    return windows;
}

std::vector<MDIChildWnd*> MDIFrameWnd::GetListedWindows() const {
    std::vector<MDIChildWnd*> windows = GetDocumentWindows();
    if (windows.size() <= size_t(kMaxWindowListItems))
        return windows;
    MDIChildWnd* active = MDIGetActive();
    const auto at = std::find(windows.begin(), windows.end(), active);
    // Worked out before the resize, which may invalidate the iterator. With twelve windows and the
    // eleventh active, the list is the first eight and the eleventh. The test against end() keeps
    // a null or unlisted active window out of the list.
    const bool activeLater = at - windows.begin() >= kMaxWindowListItems && at != windows.end();
    windows.resize(size_t(kMaxWindowListItems));
    if (activeLater)
        windows.back() = active;
    return windows;
}

void MDIFrameWnd::SelectWindow() {
    const std::vector<MDIChildWnd*> windows = GetDocumentWindows();
    if (windows.empty())
        return;
    QDialog dialog(this);
    dialog.setWindowTitle(windowListTexts_.caption);
    MarkAsDialog(&dialog);
    auto* list = new QListWidget(&dialog);
    SetDlgCtrlID(list, kWindowListId);
    MDIChildWnd* active = MDIGetActive();
    for (MDIChildWnd* window : windows) {
        // Items are added in the order of `windows` and never sorted, so a row number is also an
        // index into it.
        list->addItem(window->windowTitle());
        if (window == active)
            list->setCurrentRow(list->count() - 1);
    }
    auto* ok = MakeControl<QPushButton>(&dialog, IDOK, windowListTexts_.ok);
    auto* cancel = MakeControl<QPushButton>(&dialog, IDCANCEL, windowListTexts_.cancel);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addLayout(buttons);
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0)
        return;
    // The windows may have changed while the dialog was up.
    const std::vector<MDIChildWnd*> now = GetDocumentWindows();
    // This pointer dates from before the dialog and its window may be gone, so it is only compared
    // until it is found among the present ones.
    MDIChildWnd* chosen = windows[size_t(list->currentRow())];
    if (std::find(now.begin(), now.end(), chosen) != now.end())
        MDIActivate(chosen);
}

void MDIFrameWnd::MDIActivate(MDIChildWnd* frame) {
    if (frame)
        frame->ActivateFrame();
}

void MDIFrameWnd::MDINext() {
    mdiArea_->activateNextSubWindow();
}

void MDIFrameWnd::MDIPrev() {
    mdiArea_->activatePreviousSubWindow();
}

void MDIFrameWnd::MDICascade() {
    mdiArea_->cascadeSubWindows();
}

void MDIFrameWnd::MDITile(bool horizontally) {
    std::vector<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : mdiArea_->subWindowList(QMdiArea::CreationOrder)) {
        // Minimised and hidden windows get no share of the area and stay where they are.
        if (window->isVisible() && !window->isMinimized())
            windows.push_back(window);
    }
    if (windows.empty())
        return;
    const QRect area = mdiArea_->viewport()->rect();
    const int count = int(windows.size());
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* window = windows[size_t(i)];
        // Back to the normal state first, so that the geometry set below applies to a normal
        // window.
        if (window->isMaximized())
            window->showNormal();
        QRect place;
        if (horizontally) {
            // Each edge is computed from the whole height, so rounding leaves no gap: three
            // windows in a height of 100 start at 0, 33 and 66 and are 33, 33 and 34 high.
            const int top = area.height() * i / count;
            place = QRect(0, top, area.width(), area.height() * (i + 1) / count - top);
        } else {
            const int left = area.width() * i / count;
            place = QRect(left, 0, area.width() * (i + 1) / count - left, area.height());
        }
        window->setGeometry(place);
    }
}

void MDIFrameWnd::MDIIconArrange() {
    const QRect area = mdiArea_->viewport()->rect();
    int x = 0;
    // QRect's bottom() is the last row inside, 599 for a height of 600; adding one gives the edge
    // the windows stand on.
    int rowBottom = area.bottom() + 1;
    int rowHeight = 0;
    for (QMdiSubWindow* window : mdiArea_->subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isMinimized())
            continue;
        const QSize size = window->size();
        // In a width of 500, windows 200 wide stand at 0 and 200, and the third starts a new row
        // above. A window wider than the area still gets a place, as the first of a row never
        // wraps.
        if (x > 0 && x + size.width() > area.width()) {
            x = 0;
            // Rows grow upwards, each by the height of the tallest window in the row below.
            rowBottom -= rowHeight;
            rowHeight = 0;
        }
        window->move(x, rowBottom - size.height());
        x += size.width();
        rowHeight = std::max(rowHeight, size.height());
    }
}

void MDIFrameWnd::SendSysCommandToActive(UINT command) {
    QMdiSubWindow* window = mdiArea_->currentSubWindow();
    if (!window)
        return;
    switch (command) {
    case SC_CLOSE:
        // The sub-window passes the close on to the frame inside, whose closeEvent declines it and
        // runs OnClose, so the document can still refuse.
        window->close();
        break;
    case SC_NEXTWINDOW:
        MDINext();
        break;
    case SC_PREVWINDOW:
        MDIPrev();
        break;
    default:
        break;
    }
}

bool MDIFrameWnd::SetDefaultMenu(const std::string& name) {
    defaultMenu_ = name;
    // Forgetting the current name forces a load even when the same name is set again.
    currentMenu_.clear();
    OnUpdateFrameMenu();
    // False when the load failed, and also when the active window's template shows a menu of its
    // own instead.
    return currentMenu_ == name;
}

void MDIFrameWnd::OnUpdateFrameMenu() {
    std::string wanted = defaultMenu_;
    if (MDIChildWnd* frame = MDIGetActive()) {
        Document* document = frame->GetActiveDocument();
        DocTemplate* docTemplate = document ? document->GetDocTemplate() : nullptr;
        if (docTemplate && !docTemplate->GetSharedMenuName().empty())
            wanted = docTemplate->GetSharedMenuName();
    }
    // Switching between windows of one template loads nothing. After a failed load the name stays
    // as it was, so the next call tries again.
    if (wanted == currentMenu_ || !LoadMenu(*menuBar(), wanted))
        return;
    currentMenu_ = wanted;
    // The load brought new popups, so the top-level ones have to be watched anew.
    for (QAction* action : menuBar()->actions()) {
        if (QMenu* popup = action->menu())
            WatchPopup(popup);
    }
    DescribeCommands(menuBar());
}

void MDIFrameWnd::PreparePopup(QMenu* popup) {
    if (holdsItem(popup, isWindowCommand))
        fillWindowList(popup);
    if (holdsItem(popup, isRecentFileCommand))
        fillRecentFiles(popup);
}

QWidget* MDIFrameWnd::GetControlBar(UINT id) const {
    return GetDlgItem(this, int(id));
}

void MDIFrameWnd::DragAcceptFiles(bool accept) {
    setAcceptDrops(accept);
}

bool MDIFrameWnd::OnCmdMsg(UINT id, CommandCode code, CmdUI* ui) {
    if (MDIChildWnd* frame = MDIGetActive(); frame && frame->OnCmdMsg(id, code, ui))
        return true;
    return FrameWnd::OnCmdMsg(id, code, ui);
}

void MDIFrameWnd::OnMDIActivate(MDIChildWnd* activated, MDIChildWnd* deactivated) {
    if (deactivated)
        deactivated->OnMDIActivate(false);
    if (activated)
        activated->OnMDIActivate(true);
}

void MDIFrameWnd::onSubWindowActivated(QMdiSubWindow* window) {
    // The area reports no window when the program loses the activation; its
    // current window is still the one the menus and commands are for.
    if (!window && mdiArea_->currentSubWindow() && mdiArea_->currentSubWindow()->isVisible())
        window = mdiArea_->currentSubWindow();
    MDIChildWnd* activated = DocumentWindowOf(window);
    // A frame being destroyed counts as no window, so neither commands nor the menu are prepared
    // for it through OnMDIActivate.
    if (activated && activated->IsBeingDestroyed())
        activated = nullptr;
    MDIChildWnd* deactivated = active_;
    // Also the way out when the program gets the activation back and the same window is current:
    // nobody is told twice.
    if (activated == deactivated)
        return;
    // Recorded before the windows are told, so that an activation they cause in turn is compared
    // with the new state.
    active_ = activated;
    OnMDIActivate(activated,
                  deactivated && !deactivated->IsBeingDestroyed() ? deactivated : nullptr);
    OnUpdateFrameMenu();
}

void MDIFrameWnd::OnClose() {
    DocManager* manager = DocManager::Current();
    // All documents are asked before the first one closes, so one refusal leaves everything open.
    if (manager && !manager->SaveAllModified())
        return;
    // Set before the documents close, so that a close event arriving meanwhile does not start this
    // again.
    closing_ = true;
    if (manager)
        manager->CloseAllDocuments();
    // Deferred, as a close event or a menu command of this window may still be running.
    deleteLater();
}

void MDIFrameWnd::closeEvent(QCloseEvent* event) {
    // The frame destroys itself, or stays.
    event->ignore();
    if (!closing_)
        OnClose();
}

void MDIFrameWnd::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MDIFrameWnd::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        // Other links are passed over: two files and a web address dropped together open two
        // documents.
        if (url.isLocalFile())
            paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    }
    event->acceptProposedAction();
    activateWindow();
    UiApplication* app = UiApplication::Instance();
    for (const std::string& path : paths) {
        if (app)
            app->OpenDocumentFile(path);
    }
}

void MDIFrameWnd::fillWindowList(QMenu* popup) {
    // Comes before the test for no windows, so that the separator and the items of the last
    // filling go when the last window has closed.
    removeGenerated(popup);
    std::vector<MDIChildWnd*> windows = GetDocumentWindows();
    if (windows.empty())
        return;
    markGenerated(popup->addSeparator());
    MDIChildWnd* active = MDIGetActive();
    const std::vector<MDIChildWnd*> listed = GetListedWindows();
    for (size_t i = 0; i < listed.size(); ++i) {
        QString title = listed[i]->windowTitle();
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* item =
            markGenerated(popup->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(title)));
        // The third window reads "&3 title" and gets id 0xFF02, the index the constructor's
        // handler works back from it.
        SetCommandId(item, AFX_IDM_FIRST_MDICHILD + UINT(i));
        item->setCheckable(true);
        item->setChecked(listed[i] == active);
    }
    // From the tenth window on, one more item leads to the dialog that offers them all.
    if (windows.size() > listed.size()) {
        QAction* more = markGenerated(popup->addAction(windowListTexts_.moreWindows));
        SetCommandId(more, AFX_IDM_FIRST_MDICHILD + UINT(kMaxWindowListItems));
    }
}

void MDIFrameWnd::fillRecentFiles(QMenu* popup) {
    UiApplication* app = UiApplication::Instance();
    RecentFileList* recent = app ? app->RecentFiles() : nullptr;
    const std::vector<std::string> files = recent ? recent->Files() : std::vector<std::string>();
    QAction* placeholder = nullptr;
    for (QAction* action : popup->actions()) {
        if (!isRecentFileCommand(GetCommandId(action)))
            continue;
        // The first recent-file item that came with the menu is kept as the placeholder; generated
        // ones and further ones from the menu are removed.
        if (!placeholder && !action->property(kGeneratedItem).toBool())
            placeholder = action;
        else if (action != placeholder) {
            popup->removeAction(action);
            delete action;
        }
    }
    if (!placeholder)
        return;
    // Hidden rather than removed while there are files, since it marks where they go; with none it
    // shows, greyed.
    placeholder->setVisible(files.empty());
    placeholder->setEnabled(false);
    for (size_t i = 0; i < files.size(); ++i) {
        auto* item = markGenerated(new QAction(recentFileItemText(int(i), files[i]), popup));
        SetCommandId(item, ID_FILE_MRU_FILE1 + UINT(i));
        // Each item goes directly before the placeholder, which keeps the files in their order.
        popup->insertAction(placeholder, item);
    }
}

void MDIFrameWnd::toggleBar(UINT id) {
    if (QWidget* bar = GetControlBar(id))
        bar->setVisible(!bar->isVisible());
}

void MDIFrameWnd::updateBar(CmdUI& ui) {
    QWidget* bar = GetControlBar(ui.id());
    ui.Enable(bar != nullptr);
    // Asks whether the bar shows whenever the frame does, so the tick is right even while the
    // frame itself is hidden.
    ui.SetCheck(bar && bar->isVisibleTo(this) ? 1 : 0);
}
