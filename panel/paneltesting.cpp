/*
 * Fills in command-list entries from plain test data and registers the panel's resources a single
 * time through a function-local static.
 */
#include "panel/paneltesting.h"

#include "panel/panelresources.h"

void AddMember(CCommands& list, const TestMember& member) {
    std::unique_ptr<CommandEntry> entry = list.MakeComponent();
    entry->groupId = member.group;
    entry->order = member.order;
    entry->text = entry->shortText = member.text;
    entry->longText = member.longText;
    entry->splitter = member.splitter;
    entry->settings = member.settings;
    // Without a progId the caption serves as one, so a test can find the entry by its visible
    // text.
    entry->progId = member.progId.empty() ? member.text : member.progId;
    entry->iconNo = member.iconNo;
    entry->iconCount = member.iconCount;
    entry->serverPath = member.serverPath;
    list.InsertOrderPosition(std::move(entry));
}

void RegisterPanelResourcesOnce() {
    static const bool registered = [] {
        RegisterPanelResources();
        return true;
    }();
    (void)registered;
}
