#pragma once
// One place of the panel's command list: a group, a component (one record
// of an installed applet) or the panel's own internal command.

#include "platform/win/wintypes.h"

#include <string>

struct CommandEntry {
    enum Kind { Group = 0, Component = 1, Internal = 2, None = 3 };

    int kind = None;
    LONG groupId = -1;
    // Place within the group.
    LONG order = -1;
    bool cantHidden = false;
    // As the record says; whether the entry is shown is the settings' say.
    bool hidden = false;
    // Icon resource in the server file (in the panel's own for groups and
    // the internal command); above one icon the component is asked which
    // to show.
    LONG iconNo = -1;
    LONG iconCount = -1;
    // Menu and list text; the short text is the button's label (a group's
    // caption); the long text its tooltip.
    std::u16string text;
    std::u16string shortText;
    std::u16string longText;
    std::u16string progId;
    int infoNumber = 0;
    std::u16string serverPath;
    // The applet's command number and text when it is started.
    LONG option = 0;
    std::u16string command;
    // Copy the selection of the user's application before starting.
    bool sniffer = false;
    // Opens settings: never becomes its group's current member.
    bool settings = false;
    // A separator comes before it in its group's menu.
    bool splitter = false;
    int commandId = -1;
    // Image list places of a component with several icons.
    int firstExtraImage = -1;
    int currentImage = -1;
    // Groups: the list place of the member the button shows and starts.
    int currentMember = -1;
    bool alwaysEnabled = false;
    bool enableFromComponent = false;

    bool IsGroup() const { return kind == Group; }
    bool IsMember() const { return kind == Component || kind == Internal; }
    bool HasManyIcons() const { return iconCount > 1; }
};
