#pragma once
// The stand-in applets in a test: each one's program registered into the
// test's own registry with "RegServer" (and removed with "UnregServer"), and
// what reached it (appletcall.h).

#include "editor/document/standins/appletcall.h"

enum class AppletStandIn { SettingsDesk, Starter, Snapra };

const char16_t* ProgIdOf(AppletStandIn applet);

// True when the stand-in's program did it.
bool RegisterAppletStandIn(AppletStandIn applet);
bool UnregisterAppletStandIn(AppletStandIn applet);

inline std::vector<AppletCall> RecordedAppletCalls(AppletStandIn applet) {
    return RecordedAppletCalls(ProgIdOf(applet));
}
inline void ScriptAppletResult(AppletStandIn applet, const std::u16string& method, HRESULT result) {
    ScriptAppletResult(ProgIdOf(applet), method, result);
}
