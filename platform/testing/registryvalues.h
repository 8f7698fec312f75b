#pragma once
// The values of a key of the current user, as a test compares the registry
// before and after: name to type and bytes.

#include <map>
#include <string>

// Empty when the key does not exist.
std::map<std::string, std::string> RegistryValues(const std::string& path);
