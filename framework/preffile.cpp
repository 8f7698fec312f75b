#include "framework/preffile.h"

#include "framework/softwarekeychain.h"

void PrefFile::SetLocation(const std::string& maker, const std::string& application,
                           const std::string& section) {
    maker_ = maker;
    product_ = "Quorin";
    application_ = application;
    section_ = section;
    if (HKEY key = OpenKey())
        CloseKey(key);
}

HKEY PrefFile::OpenApplicationKey() {
    return CreateSoftwareKeyChain(kPreferenceAccess, {maker_, product_, application_});
}

HKEY PrefFile::OpenKey() {
    HKEY application = OpenApplicationKey();
    if (!application)
        return nullptr;
    HKEY section = nullptr;
    if (RegCreateKeyExA(application, section_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        kPreferenceAccess, nullptr, &section, nullptr) != ERROR_SUCCESS)
        section = nullptr;
    RegCloseKey(application);
    return section;
}

void PrefFile::CloseKey(HKEY key) {
    if (key)
        RegCloseKey(key);
}
