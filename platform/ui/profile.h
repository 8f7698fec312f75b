#pragma once
// The application's profile in the manner of the class library: values by
// section and entry under the key
//   HKEY_CURRENT_USER\Software\<registry key>\<profile name>\<section>
// once a registry key is set; before that the reads give their defaults and
// the writes fail.

#include "platform/win/wintypes.h"

#include <string>

class AppProfile {
public:
    // "Varnel\Quorin".
    void SetRegistryKey(const std::string& key) { registryKey_ = key; }
    void SetProfileName(const std::string& name) { profileName_ = name; }
    const std::string& RegistryKey() const { return registryKey_; }
    const std::string& ProfileName() const { return profileName_; }

    // A REG_DWORD value, else the default.
    UINT GetProfileInt(const std::string& section, const std::string& entry,
                       int defaultValue) const;
    // A REG_SZ value, else the default.
    std::string GetProfileString(const std::string& section, const std::string& entry,
                                 const std::string& defaultValue = {}) const;
    bool WriteProfileInt(const std::string& section, const std::string& entry, int value);
    bool WriteProfileString(const std::string& section, const std::string& entry,
                            const std::string& value);

private:
    std::string sectionPath(const std::string& section) const;

    std::string registryKey_;
    std::string profileName_;
};
