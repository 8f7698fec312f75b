#pragma once
// The operation panel's list of applets, which each program writes for its
// own: HKEY_LOCAL_MACHINE\Software\Varnel\Quorin\Component\<ProgID>\Info<N>,
// one record per button the applet offers (its group, place, texts and
// icon, and how it is started). A program writes its records when it
// registers and removes them when it unregisters; its icons go with them,
// for the panel to show (programicons.h).

#include "platform/win/wintypes.h"

#include <string>
#include <vector>

struct PanelComponentInfo {
    LONG groupId = 0;
    LONG order = 0;
    // The program's icon resource; IconCount is written only above 1.
    LONG iconNo = 0;
    LONG iconCount = 1;
    std::u16string text;
    std::u16string shortText;
    std::u16string longText;
    // Passed as the applet command's number and text; an empty text is not written.
    LONG option = 0;
    std::u16string command;
    // Copy the user's selection first.
    bool sniffer = false;
    bool cantHidden = false;
    // Flags written only when set.
    bool settings = false;
    bool splitter = false;
};

struct PanelComponent {
    std::u16string progId;
    // Info0, Info1, ... in this order.
    std::vector<PanelComponentInfo> infos;
};

// Replaces the ProgID's records whole, and stores the icons the records
// name from the program's icon resources; false when a record cannot be
// written.
bool WritePanelComponent(const PanelComponent& component, const std::u16string& programPath);
// The ProgID's records; the keys above them stay.
void RemovePanelComponent(const PanelComponent& component, const std::u16string& programPath);

// Software\Varnel\Quorin\Component
extern const char16_t kPanelComponentKey[];
