/*
 * Ties a main window's menu, title and command route together. LoadFrameMenu hooks the popups of
 * the menu bar, and each opening of one runs PreparePopup, DescribeCommands and OnInitMenuPopup in
 * that order. Prompts and tooltips are fetched by command id from virtual methods that a derived
 * frame overrides.
 */
#include "platform/ui/framewnd.h"

#include "platform/ui/qtext.h"
#include "platform/ui/resources.h"
#include "platform/ui/uiapplication.h"

#include <QAction>
#include <QActionEvent>
#include <QMenu>
#include <QMenuBar>

namespace {

constexpr const char* kDescribed = "frameDescribesCommands";

} // namespace

FrameWnd::FrameWnd() : router_(std::make_unique<CommandRouter>(this, this)) {}

void FrameWnd::SetTitle(const QString& title) {
    title_ = title;
    setWindowTitle(title);
}

QString FrameWnd::GetTitle() const {
    // Null means no title was set through SetTitle; an empty title that was set is returned as it
    // is.
    return title_.isNull() ? windowTitle() : title_;
}

FrameWnd::~FrameWnd() = default;

bool FrameWnd::LoadFrameMenu(const std::string& name) {
    if (!LoadMenu(*menuBar(), name))
        return false;
    for (QAction* action : menuBar()->actions()) {
        if (QMenu* popup = action->menu())
            WatchPopup(popup);
    }
    DescribeCommands(menuBar());
    return true;
}

std::string FrameWnd::GetMessageString(UINT) {
    return {};
}

std::string FrameWnd::GetToolTipText(UINT) {
    return {};
}

QString FrameWnd::MessageStringOf(UINT id) {
    return QStringFromAnsi(GetMessageString(id));
}

QString FrameWnd::ToolTipTextOf(UINT id) {
    return QStringFromAnsi(GetToolTipText(id));
}

// The connection ends with the frame or the popup, whichever goes first. Watching a popup twice
// would run the three steps twice per opening.
void FrameWnd::WatchPopup(QMenu* popup) {
    QObject::connect(popup, &QMenu::aboutToShow, this, [this, popup] {
        PreparePopup(popup);
        DescribeCommands(popup);
        OnInitMenuPopup(popup);
    });
}

void FrameWnd::DescribeCommands(QWidget* widget) {
    // Child actions and actions merely added to the widget are both wanted; one found both ways
    // just gets the same texts twice.
    QList<QAction*> actions = widget->findChildren<QAction*>();
    actions += widget->actions();
    for (QAction* action : actions)
        describe(action);
    // Items added later are described as they come.
    if (!widget->property(kDescribed).toBool()) {
        // Popups are described at every opening; the mark keeps the filter from being installed
        // anew each time.
        widget->setProperty(kDescribed, true);
        widget->installEventFilter(this);
    }
}

void FrameWnd::describe(QAction* action) {
    const UINT id = GetCommandId(action);
    if (id == 0)
        return;
    action->setStatusTip(MessageStringOf(id));
    action->setToolTip(ToolTipTextOf(id));
}

bool FrameWnd::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ActionAdded)
        describe(static_cast<QActionEvent*>(event)->action());
    return QMainWindow::eventFilter(watched, event);
}

bool FrameWnd::OnCmdMsg(UINT id, CommandCode code, CmdUI* ui) {
    // The view is not owned, so SetActiveView must be given another or null before the view is
    // destroyed.
    if (activeView_ && activeView_->OnCmdMsg(id, code, ui))
        return true;
    if (CommandTarget::OnCmdMsg(id, code, ui))
        return true;
    UiApplication* app = UiApplication::Instance();
    return app && app->OnCmdMsg(id, code, ui);
}

void FrameWnd::OnInitMenuPopup(QMenu*) {}
