#pragma once
// An engine full name: "<pair>-><engine>::<version>", the version being a
// version text or "**LATEST**" for whatever the locator gives.

#include <string>
#include <string_view>

struct EngineFullName {
    std::string pair;
    std::string engine;
    std::string version;
    bool latest = false;
};

// False when "->" or "::" is missing, or "::" does not follow the "->".
bool ParseEngineFullName(std::string_view fullName, EngineFullName& parts);
