#pragma once
// A program's preference file: the values of
// HKEY_CURRENT_USER\Software\<maker>\Quorin\<application>\<section>, a key
// made on demand. The key is opened once and kept; when it is deleted (or
// its hive file replaced), the next access makes the whole path again. Every
// object of one location works on the same key, so a value written through
// one is seen at once through any other.

#include "framework/registryinterface.h"

#include <mutex>

class PrefFile : public RegistryInterface {
public:
    PrefFile() = default;
    ~PrefFile() override;
    PrefFile(const PrefFile&) = delete;
    PrefFile& operator=(const PrefFile&) = delete;

    // Stores the location and makes its key, so that it exists from then on.
    void SetLocation(const std::string& maker, const std::string& application,
                     const std::string& section);
    // Software\<maker>\<product>\<application>, or null.
    HKEY OpenApplicationKey();
    // The kept key; callers hand it back through CloseKey, which keeps it open.
    HKEY OpenKey() override;
    void CloseKey(HKEY key) override;
    bool ForgetLostKey(HKEY key) override;

private:
    HKEY OpenSectionKey();
    void DropKey();

    std::mutex mutex_;
    HKEY key_ = nullptr;
    std::string maker_;
    std::string product_;
    std::string application_;
    std::string section_;
};
