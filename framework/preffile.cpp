/*
 * Keeps one open registry key for a preference section and makes it again after it has been
 * dropped. SetLocation, OpenKey, CloseKey and ForgetLostKey take the mutex; OpenSectionKey and
 * DropKey do not, because they run inside those calls and the mutex cannot be locked twice by one
 * thread.
 */
#include "framework/preffile.h"

#include "framework/softwarekeychain.h"

PrefFile::~PrefFile() {
    DropKey();
}

void PrefFile::SetLocation(const std::string& maker, const std::string& application,
                           const std::string& section) {
    std::lock_guard lock(mutex_);
    DropKey();
    maker_ = maker;
    product_ = "Quorin";
    application_ = application;
    section_ = section;
    key_ = OpenSectionKey();
}

// Gives a new handle that the caller has to close, unlike the kept one from OpenKey.
HKEY PrefFile::OpenApplicationKey() {
    return CreateSoftwareKeyChain(kPreferenceAccess, {maker_, product_, application_});
}

HKEY PrefFile::OpenSectionKey() {
    HKEY application = OpenApplicationKey();
    if (!application)
        return nullptr;
    HKEY section = nullptr;
    // An empty section name opens the application key itself, under a handle of its own, so
    // closing `application` below does no harm.
    if (RegCreateKeyExA(application, section_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        kPreferenceAccess, nullptr, &section, nullptr) != ERROR_SUCCESS)
        section = nullptr;
    RegCloseKey(application);
    return section;
}

HKEY PrefFile::OpenKey() {
    std::lock_guard lock(mutex_);
    // Null after a drop or a failed attempt, so each access tries again.
    if (!key_)
        key_ = OpenSectionKey();
    return key_;
}

void PrefFile::CloseKey(HKEY key) {
    std::lock_guard lock(mutex_);
    if (key && key != key_)
        RegCloseKey(key);
}

bool PrefFile::ForgetLostKey(HKEY key) {
    std::lock_guard lock(mutex_);
    // Another thread may have found the key again already.
    if (key == key_)
        DropKey();
    return true;
}

void PrefFile::DropKey() {
    if (key_)
        RegCloseKey(key_);
    key_ = nullptr;
}
