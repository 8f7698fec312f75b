#pragma once
// The handles of open keys. Predefined keys stand for the hive roots; every
// other HKEY is a number handed out here, never a pointer, so that a closed
// or stale handle is refused rather than followed.

#include "platform/registry/hive.h"
#include "platform/registry/registry.h"

struct OpenKey {
    Hive* hive = nullptr;
    int64_t id = 0;
    REGSAM access = 0;
};

bool IsPredefinedKey(HKEY key);
// ERROR_INVALID_HANDLE for a handle that is not open.
LONG ResolveKey(HKEY key, OpenKey& open);
HKEY AddKeyHandle(const OpenKey& open);
bool RemoveKeyHandle(HKEY key);
