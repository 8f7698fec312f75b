/*
 * Points the preferences at the running program's registry name, or at QnSettingsDesk without an
 * ApplicationInfo.
 */
#include "settings/tecpreffile.h"

#include "framework/applicationinfo.h"

TECPrefFile::TECPrefFile() {
    const ApplicationInfo* info = ApplicationInfo::Get();
    SetLocation("Varnel", info ? info->GetRegistryAppName() : "QnSettingsDesk", "Preferences");
}
