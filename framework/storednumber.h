#pragma once
// A number of a preference file as its users can take it: sizes, counts,
// durations, indexes and choices are stored as any 32-bit value by whoever
// wrote the registry last, and are used only within the bounds they have.

#include "framework/registryinterface.h"

#include <optional>
#include <string>

// The REG_DWORD value `name` when it lies within [lowest, highest]; nothing
// when it is missing, of another type or outside.
std::optional<LONG> ReadLongWithin(RegistryInterface& prefs, const std::string& name, LONG lowest,
                                   LONG highest);
