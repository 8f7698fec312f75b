/*
 * Sends command ids from triggered actions and WM_COMMAND messages to a window's first
 * CommandTarget, and asks that same target what state each item should have. An item finds its
 * router by walking up its QObject parents to one whose property holds it; without such a parent
 * its triggers do nothing. Ids live in a process-wide table keyed by action. A refresh fills a
 * CmdUI from the update handlers, then copies only the decided parts to the action.
 */
#include "platform/ui/commands.h"

#include "platform/ui/document.h"
#include "platform/ui/uiapplication.h"
#include "platform/ui/windowmessage.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QMenu>
#include <QWidget>

namespace {

constexpr const char* kRouterProperty = "commandRouter";

// What an item carries; kept beside the item rather than as a property,
// which every command refresh would look up by name.
struct ItemCommand {
    UINT id = 0;
    bool accelerator = false;
};

QHash<const QAction*, ItemCommand>& itemCommands() {
    // Never destroyed: items may outlive the program's statics.
    static auto* all = new QHash<const QAction*, ItemCommand>;
    return *all;
}

ItemCommand itemCommand(const QAction* action) {
    return itemCommands().value(action);
}

std::vector<CommandRouter*>& routers() {
    static std::vector<CommandRouter*> all;
    return all;
}

// The router of the nearest object up the parent chain that has one: menus
// and their items belong to the window whose menu bar holds them, though a
// menu is a window of its own.
CommandRouter* routerAbove(const QObject* object) {
    for (; object; object = object->parent()) {
        // The cast relies on the CommandRouter constructor storing itself here; an object of
        // another type under this property would break it.
        if (QObject* router = object->property(kRouterProperty).value<QObject*>())
            return static_cast<CommandRouter*>(router);
    }
    return nullptr;
}

// A command's handlers are a window's handler of WM_COMMAND: the platform
// exceptions they let out go to the application's ProcessWndProcException.
void sendAsMessage(const CommandRouter& router, UINT id) {
    try {
        router.SendCommand(id);
    } catch (...) {
        UiApplication* app = UiApplication::Instance();
        if (!app || !IsPlatformDocumentException(std::current_exception()))
            throw;
        app->ProcessWndProcException(WM_COMMAND);
    }
}

} // namespace

void CmdUI::ApplyTo(QAction& action) const {
    if (enabled_)
        action.setEnabled(*enabled_);
    // Giving a check state makes the item checkable for good, and any nonzero value shows as
    // checked. setChecked emits toggled but not triggered, so a refresh sends no command.
    if (checked_) {
        action.setCheckable(true);
        action.setChecked(*checked_ != 0);
    }
    if (text_)
        action.setText(*text_);
}

void CommandMap::OnCommand(UINT id, std::function<void()> handler) {
    OnCommandRange(id, id, [handler = std::move(handler)](UINT) { handler(); });
}

void CommandMap::OnCommandRange(UINT first, UINT last, std::function<void(UINT)> handler) {
    entries_.push_back({first, last, std::move(handler), nullptr});
    // An id looked up earlier may be cached as having no handler, so each registration drops the
    // cache.
    found_.clear();
}

void CommandMap::OnUpdate(UINT id, std::function<void(CmdUI&)> handler) {
    OnUpdateRange(id, id, std::move(handler));
}

void CommandMap::OnUpdateRange(UINT first, UINT last, std::function<void(CmdUI&)> handler) {
    entries_.push_back({first, last, nullptr, std::move(handler)});
    found_.clear();
}

// Scans entries_ only when the id is not cached, and stores both kinds at once. With a command
// range 100 to 109 registered first and an update handler for 105 second, id 105 gets command 0
// and update 1, id 100 command 0 and update -1. The pointer returned holds only until the next
// registration.
const CommandMap::Entry* CommandMap::find(UINT id, bool update) const {
    auto known = found_.find(id);
    if (known == found_.end()) {
        // The first entry of each kind that takes the id, as registered.
        Found first;
        for (size_t index = 0; index < entries_.size(); ++index) {
            const Entry& entry = entries_[index];
            if (id < entry.first || id > entry.last)
                continue;
            if (entry.command && first.command < 0)
                first.command = int32_t(index);
            if (entry.update && first.update < 0)
                first.update = int32_t(index);
        }
        known = found_.emplace(id, first).first;
    }
    const int32_t index = update ? known->second.update : known->second.command;
    return index < 0 ? nullptr : &entries_[size_t(index)];
}

bool CommandMap::HasCommand(UINT id) const {
    return find(id, false) != nullptr;
}

bool CommandMap::Execute(UINT id) const {
    const Entry* entry = find(id, false);
    if (!entry)
        return false;
    entry->command(id);
    return true;
}

bool CommandMap::Update(CmdUI& ui) const {
    const Entry* entry = find(ui.id(), true);
    if (!entry)
        return false;
    entry->update(ui);
    return true;
}

bool CommandTarget::OnCmdMsg(UINT id, CommandCode code, CmdUI* ui) {
    switch (code) {
    case CommandCode::Execute:
        return commands_.Execute(id);
    case CommandCode::Update:
        return ui && commands_.Update(*ui);
    case CommandCode::Query:
        return commands_.HasCommand(id);
    }
    return false;
}

CommandRouter::CommandRouter(QWidget* window, CommandTarget* first)
    : window_(window), first_(first) {
    window->setProperty(kRouterProperty, QVariant::fromValue<QObject*>(this));
    window->installEventFilter(this);
    routers().push_back(this);
}

CommandRouter::~CommandRouter() {
    std::erase(routers(), this);
    if (window_) {
        window_->removeEventFilter(this);
        window_->setProperty(kRouterProperty, QVariant());
    }
}

CommandRouter* CommandRouter::ForObject(const QObject* object) {
    return routerAbove(object);
}

bool CommandRouter::SendCommand(UINT id) const {
    return first_->OnCmdMsg(id, CommandCode::Execute, nullptr);
}

bool CommandRouter::IsCommandEnabled(UINT id) const {
    CmdUI ui(id);
    updated(ui);
    // No answer counts as enabled; that happens only with automatic disabling switched off, as
    // updated() otherwise fills it in.
    return ui.enabled().value_or(true);
}

void CommandRouter::updated(CmdUI& ui) const {
    first_->OnCmdMsg(ui.id(), CommandCode::Update, &ui);
    // An update handler's Enable wins. If it only set a check or text, or none ran, the item is
    // enabled exactly when the route answers that it has a command handler.
    if (!ui.enabled() && autoMenuEnable_)
        ui.Enable(first_->OnCmdMsg(ui.id(), CommandCode::Query, nullptr));
}

void CommandRouter::UpdateCommandUI(QAction& action) const {
    const ItemCommand command = itemCommand(&action);
    if (command.id == 0 || command.accelerator)
        return;
    CmdUI ui(command.id);
    updated(ui);
    ui.ApplyTo(action);
}

void CommandRouter::UpdateCommandUI() const {
    if (!window_)
        return;
    for (QAction* action : window_->findChildren<QAction*>())
        UpdateCommandUI(*action);
    for (QAction* action : window_->actions())
        UpdateCommandUI(*action);
}

void CommandRouter::UpdateAllWindows() {
    for (CommandRouter* router : routers())
        router->UpdateCommandUI();
}

bool CommandRouter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == WindowMessageEvent::Type()) {
        const auto& message = static_cast<const WindowMessageEvent&>(*event);
        // Menus and accelerators (codes 0 and 1 without a control) are
        // commands; a control's notifications are left to the window.
        if (message.message() == WM_COMMAND &&
            (HIWORD(DWORD(message.wParam())) <= 1 && message.lParam() == 0)) {
            // A wParam of 0x1E140 has high word 1 and low word 0xE140, so command 57664 is sent.
            // The message is consumed even when no target handled the command.
            sendAsMessage(*this, LOWORD(DWORD(message.wParam())));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void SetCommandId(QAction* action, UINT id) {
    auto known = itemCommands().find(action);
    // Connecting again would send the command twice per trigger, so a second call only swaps the
    // id and keeps the accelerator mark.
    if (known != itemCommands().end()) {
        known->id = id;
        return;
    }
    itemCommands().insert(action, {id, false});
    // The table is keyed by address: a stale entry would give its id to a new action at the same
    // place.
    QObject::connect(action, &QObject::destroyed, [action] { itemCommands().remove(action); });
    QObject::connect(action, &QAction::triggered, action, [action] {
        CommandRouter* router = CommandRouter::ForObject(action);
        if (!router)
            return;
        // The id is read at trigger time, so a later SetCommandId takes effect. Refreshes skip
        // accelerators and so never disable them, which is why the route is asked here whether the
        // command is enabled.
        const ItemCommand command = itemCommand(action);
        if (!command.accelerator || router->IsCommandEnabled(command.id))
            sendAsMessage(*router, command.id);
    });
}

void SetAcceleratorCommandId(QAction* action, UINT id) {
    SetCommandId(action, id);
    // SetCommandId has to come first: it makes the entry together with the connections, while
    // operator[] alone would add a bare entry.
    itemCommands()[action].accelerator = true;
}

UINT GetCommandId(const QAction* action) {
    return itemCommand(action).id;
}

void UpdateCommandUIOnShow(QMenu* menu) {
    // Only the menu's direct actions are refreshed; a submenu needs its own call.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        CommandRouter* router = CommandRouter::ForObject(menu);
        if (!router)
            return;
        for (QAction* action : menu->actions())
            router->UpdateCommandUI(*action);
    });
}
