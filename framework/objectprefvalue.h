#pragma once
// A COM object's state as bytes: saved through its IPersistStream into a
// memory block and handed on whole, and loaded back; kept in a binary
// preference value or anywhere else.

#include "platform/com/unknown.h"
#include "platform/registry/registry.h"

#include <cstddef>
#include <functional>
#include <string>

// Saves the object into a new memory block and hands `use` the whole block,
// as allocated: the object's loader skips what follows its data. Throws
// HResultException when the object cannot be saved.
void UsePersistedObject(IUnknown* object, const std::function<void(const BYTE*, size_t)>& use);
// Loads the object from the bytes; throws HResultException when it cannot.
void LoadObjectFromBytes(IUnknown* object, const BYTE* data, size_t size);

// Throws HResultException when the object cannot be saved or the value
// cannot be written. The caller's key stays open.
void PersistObjectToPrefValue(IUnknown* object, HKEY key, const std::string& valueName);
// Leaves the object as it was when anything fails.
void LoadObjectFromPrefValue(IUnknown* object, HKEY key, const std::string& valueName);
