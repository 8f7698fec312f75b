#pragma once
// Typed access to a key that is already open. The object owns the key and
// closes it when destroyed, unless it was detached first; without a key
// every read fails and every write does nothing.

#include "framework/registryinterface.h"

class RegistryInterfaceOnKey : public RegistryInterface {
public:
    explicit RegistryInterfaceOnKey(HKEY key = nullptr) : key_(key) {}
    ~RegistryInterfaceOnKey() override;
    RegistryInterfaceOnKey(const RegistryInterfaceOnKey&) = delete;
    RegistryInterfaceOnKey& operator=(const RegistryInterfaceOnKey&) = delete;

    HKEY OpenKey() override { return key_; }
    void CloseKey(HKEY) override {}
    // Gives the key back without closing it.
    HKEY Detach();

private:
    HKEY key_;
};
