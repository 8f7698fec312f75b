#pragma once
// Opens HKEY_CURRENT_USER\Software and creates or opens each name below it
// in turn, closing every key on the way; returns the last one, or null as
// soon as a step fails. An empty name stands for its parent.

#include "platform/registry/registry.h"

#include <initializer_list>
#include <string>

HKEY CreateSoftwareKeyChain(REGSAM access, std::initializer_list<std::string> names);

// KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE: what preference files ask for.
constexpr REGSAM kPreferenceAccess = 0x2001F;
