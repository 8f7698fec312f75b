// Pressing an entry, copying the selection of the user's application, and
// starting the applet.

#include "helpers/grabber/selectiongrab.h"
#include "panel/cmainframe.h"
#include "panel/panellaunch.h"
#include "panel/panelresources.h"
#include "panel/paneltoolbar.h"
#include "platform/desktop/desktop.h"
#include "platform/ui/hwnd.h"

// Turns a pressed button into a launch. A member starts itself and, unless it is a settings entry,
// becomes its group's current member. A group either drops down its list or starts that current
// member, falling back on its own record when none is set.
void CMainFrame::onEntry(UINT id) {
    const int position = commands_.FindByCommandId(int(id));
    if (position < 0)
        return;
    CommandEntry& entry = commands_.At(position);
    if (entry.IsMember()) {
        // A settings entry is not what its group's button starts.
        if (!entry.settings) {
            const int group = commands_.FindGroup(entry.groupId);
            if (group >= 0) {
                commands_.At(group).currentMember = position;
                bar_->UpdateGroupButton(group);
            }
        }
        launch(position, entry.option);
        return;
    }
    if (!entry.IsGroup())
        return;
    if (bar_->IsWholeDropDown(position)) {
        bar_->DropDown(position);
        return;
    }
    if (entry.currentMember > 0)
        launch(entry.currentMember, commands_.At(entry.currentMember).option);
    else
        launch(position, entry.option);
}

// Copies the selection now, at the press, and leaves the start to a posted command. What is to be
// started waits in pending_ until then.
void CMainFrame::launch(int position, LONG option) {
    pending_ = {position, option, {}};
    if (commands_.At(position).sniffer) {
        // Bounded waits: an application that does not answer gives no text.
        const SelectionGrab grab = GrabFrontmostSelection(Desktop::Current());
        pending_.text = grab.text;
    }
    PostCommand(ID_START_PENDING);
}

void CMainFrame::startPending() {
    // A position of -1 means nothing is waiting.
    if (pending_.position < 0 || pending_.position >= commands_.Count())
        return;
    const CommandEntry& entry = commands_.At(pending_.position);
    // Emptied before anything starts, so a further ID_START_PENDING finds position -1 and does
    // nothing.
    const PendingLaunch launch = std::exchange(pending_, PendingLaunch{});
    if (entry.kind == CommandEntry::Internal) {
        if (entry.commandId == CCommands::kPanelSettingCommandId)
            PostCommand(ID_PANEL_SETTINGS);
        return;
    }
    if (entry.kind != CommandEntry::Component)
        return;
    const std::u16string pair = store_.CurrentEnginePair(HwndToLong(HwndOf(this)));
    // The record's own command wins over the copied selection, even when one was taken.
    const std::u16string& command = entry.command.empty() ? launch.text : entry.command;
    if (auto failure = LaunchFromPanel(entry.progId, launch.option, command, pair))
        ReportPanelLaunchFailure(*failure);
}
