/*
 * Stores the find text as a byte count and a separate binary value, low byte first, next to the
 * wrap switch. The overloads without a prefs argument open the program's preference file and pass
 * it on.
 */
#include "editor/ui/findreplacesettings.h"

#include "framework/applicationinfo.h"
#include "framework/registryinterface.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Null without an ApplicationInfo; loading then gives defaults and saving does nothing.
std::unique_ptr<RegistryInterface> ProgramPrefs() {
    ApplicationInfo* info = ApplicationInfo::Get();
    return info ? info->CreatePrefFile() : nullptr;
}

} // namespace

FindSettings LoadFindSettings(RegistryInterface& prefs) {
    FindSettings settings;
    LONG size = 0;
    prefs.GetLong(kFindTextSizeValue, size);
    std::vector<BYTE> bytes;
    if (size > 0 && prefs.GetBinary(kFindTextValue, bytes)) {
        // The smaller count wins: a stored size of 10 with 6 bytes present gives 3 units. An odd
        // last byte is dropped.
        const size_t units = std::min(size_t(size), bytes.size()) / 2;
        settings.text.resize(units);
        for (size_t i = 0; i < units; ++i) {
            settings.text[i] = char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
        }
    }
    prefs.GetBool(kFindWrapAtEndValue, settings.wrapAtEnd);
    return settings;
}

void SaveFindSettings(RegistryInterface& prefs, const FindSettings& settings) {
    std::vector<BYTE> bytes;
    bytes.reserve(settings.text.size() * 2);
    for (char16_t unit : settings.text) {
        bytes.push_back(BYTE(unit & 0xFF));
        bytes.push_back(BYTE(unit >> 8));
    }
    prefs.SetLong(kFindTextSizeValue, LONG(bytes.size()));
    // An empty text writes only the size 0. Older bytes may remain, but loading ignores them at
    // that size.
    if (!bytes.empty()) {
        prefs.SetBinary(kFindTextValue, DWORD(bytes.size()), bytes.data());
    }
    prefs.SetLong(kFindWrapAtEndValue, settings.wrapAtEnd ? 1 : 0);
}

FindSettings LoadFindSettings() {
    std::unique_ptr<RegistryInterface> prefs = ProgramPrefs();
    return prefs ? LoadFindSettings(*prefs) : FindSettings{};
}

void SaveFindSettings(const FindSettings& settings) {
    if (std::unique_ptr<RegistryInterface> prefs = ProgramPrefs()) {
        SaveFindSettings(*prefs, settings);
    }
}
