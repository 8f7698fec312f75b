#pragma once
// The classes of the test's local server program and in-process library.

#include "platform/com/classregistration.h"

inline constexpr CLSID CLSID_TestServerWidget = MakeGuid("{6A0E2F44-1B7C-4D3A-9E85-27C1B0D4F612}");
inline constexpr CLSID CLSID_TestLibraryWidget = MakeGuid("{6A0E2F45-1B7C-4D3A-9E85-27C1B0D4F612}");

inline ServerClass TestServerClass() {
    return {CLSID_TestServerWidget, u"Test widget server", u"ComTest.ServerWidget"};
}

inline ServerClass TestLibraryClass() {
    return {CLSID_TestLibraryWidget, u"Test widget library", u"ComTest.LibraryWidget"};
}
