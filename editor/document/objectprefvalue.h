#pragma once
// A COM object's state kept in a binary preference value: saved through its
// IPersistStream into a memory block and stored whole, and loaded back.

#include "platform/com/unknown.h"
#include "platform/registry/registry.h"

#include <string>

// Throws HResultException when the object cannot be saved or the value
// cannot be written. The caller's key stays open.
void PersistObjectToPrefValue(IUnknown* object, HKEY key, const std::string& valueName);
// Leaves the object as it was when anything fails.
void LoadObjectFromPrefValue(IUnknown* object, HKEY key, const std::string& valueName);
