#pragma once
// The quick translation window's preference file: the current user's key
// Software\Varnel\Quorin\QnSnapra\QnSnapra Preferences. Every object opens
// the same key.

#include "framework/preffile.h"

#include <string>

class SnapraPrefFile : public PrefFile {
public:
    SnapraPrefFile();

    // The value, or `fallback` when it is missing or of another type.
    bool GetBoolOr(const std::string& name, bool fallback);
    LONG GetLongOr(const std::string& name, LONG fallback);
};
