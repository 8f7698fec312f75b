/*
 * Leaves the choice between the two wordings to ByUILanguage at each call.
 */
#include "settings/settingsnames.h"

#include "framework/localizedtext.h"

std::string SettingsDisplayName() {
    return ByUILanguage("Varnel Ryx Shared Options Editor", "Varnel Ryx 共通環境設定");
}
