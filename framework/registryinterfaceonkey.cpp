/*
 * Ends ownership of the key: closed on destruction, or nulled by Detach.
 */
#include "framework/registryinterfaceonkey.h"

#include <utility>

RegistryInterfaceOnKey::~RegistryInterfaceOnKey() {
    if (key_)
        RegCloseKey(key_);
}

HKEY RegistryInterfaceOnKey::Detach() {
    return std::exchange(key_, nullptr);
}
