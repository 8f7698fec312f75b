#pragma once
// A program's preference file: the values of
// HKEY_CURRENT_USER\Software\<maker>\Quorin\<application>\<section>, a key
// made on demand. Every access opens the whole path again, so a value
// written through one object is seen at once through any other.

#include "framework/registryinterface.h"

class PrefFile : public RegistryInterface {
public:
    // Stores the location and makes its key, so that it exists from then on.
    void SetLocation(const std::string& maker, const std::string& application,
                     const std::string& section);
    // Software\<maker>\<product>\<application>, or null.
    HKEY OpenApplicationKey();
    HKEY OpenKey() override;
    void CloseKey(HKEY key) override;

private:
    std::string maker_;
    std::string product_;
    std::string application_;
    std::string section_;
};
