#pragma once
// Lists stored as numbered string values: <prefix>0, <prefix>1, ...

#include "framework/registryinterface.h"

#include <string>
#include <vector>

// Appends the REG_SZ values <prefix>0, <prefix>1, ... to `list` (what it held
// stays), up to the first index that is missing or of another type.
void ReadNumberedStringList(RegistryInterface& prefFile, const std::string& prefix,
                            std::vector<std::string>& list);
