#pragma once
// What the panel's tests share: a command list made by hand, and the
// panel's resources on the test's application.

#include "panel/ccommands.h"

#include <string>

struct TestMember {
    LONG group;
    LONG order;
    std::u16string text;
    std::u16string longText = {};
    bool splitter = false;
    bool settings = false;
    std::u16string progId = {};
    LONG iconNo = -1;
    LONG iconCount = -1;
    std::u16string serverPath = {};
};

// Adds a component entry to the list.
void AddMember(CCommands& list, const TestMember& member);
// Once per test program: the panel's icons, menus and dialogs.
void RegisterPanelResourcesOnce();
