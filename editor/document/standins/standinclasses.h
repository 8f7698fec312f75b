#pragma once
// The classes of the applets that the editor starts, as their own programs
// register them, served here by stand-ins for tests.

#include "framework/appcommodule.h"

inline constexpr CLSID CLSID_CommonPreferencesEditor =
    MakeGuid("{2C8BFCB0-42FE-43F4-8F1E-93BA48F36A4F}");
inline constexpr CLSID CLSID_VeskInterfaces = MakeGuid("{E3037E34-D750-4EBF-97C7-C8D04AAA3234}");
inline constexpr CLSID CLSID_SnapraApplication = MakeGuid("{6C882048-B709-4503-BEC8-14BB5C5DE956}");

inline constexpr char16_t kSettingsDeskProgId[] = u"QnSettingsDesk.Application";
inline constexpr char16_t kStarterProgId[] = u"QnStarter.VeskInterfaces";
inline constexpr char16_t kSnapraProgId[] = u"QnSnapra.Application";

inline ServerClass SettingsDeskClass() {
    return {CLSID_CommonPreferencesEditor, u"CommonPreferencesEditor Class", kSettingsDeskProgId};
}
// Empty, where the other two applets give a GUID and a name.
inline ServerRegistration SettingsDeskRegistration() {
    return {};
}

inline ServerClass StarterClass() {
    return {CLSID_VeskInterfaces, u"VeskInterfaces Class", kStarterProgId};
}
inline ServerRegistration StarterRegistration() {
    return {MakeGuid("{D5610698-A83A-4744-8FF8-269C50AD4D56}"), u"QnStarter"};
}

inline ServerClass SnapraClass() {
    return {CLSID_SnapraApplication, u"QnSnapra Application Class", kSnapraProgId};
}
inline ServerRegistration SnapraRegistration() {
    return {MakeGuid("{AF241AFB-6ACF-4368-AEE4-11C0F23C288D}"), u"QnSnapra"};
}
