#pragma once
// The document's watch on the shared engine configurations, which also keeps
// the document's engine values for its engine suite owner.

#include "engine/dravosharedengineoptionsregistrykeywatcher.h"

#include <string>

class SharedEngineOptionsRegistryKeyWatcher : public DravoSharedEngineOptionsRegistryKeyWatcher {
public:
    bool storeEngineConfigurationLocally = true;
    std::string currentEngineFullName;
    std::string currentLanguagePair;
};
