#pragma once
// The watch on the shared engine options: by default the suite's own key,
// or the key another installed product of the maker names instead.

#include "framework/registrykeywatcherhelper.h"

#include <string>

class DravoSharedEngineOptionsRegistryKeyWatcher : public RegistryKeyWatcherHelper {
public:
    static constexpr const char* kDefaultKeyPath =
        "Software\\Varnel\\Quorin\\CommonPreferences\\Translation Engine";

    explicit DravoSharedEngineOptionsRegistryKeyWatcher(std::string keyPath = kDefaultKeyPath)
        : keyPath_(std::move(keyPath)) {}

    RegistryKeyWatcher MakeWatcher() override { return WatchSharedKey(this, keyPath_.c_str()); }

private:
    std::string keyPath_;
};
