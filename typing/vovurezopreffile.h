#pragma once
// The typing translator's preference file: the current user's key
// Software\Varnel\Quorin\QnKeyra\QnKeyra Preferences.

#include "framework/preffile.h"

#include <string>

class VOVUrezoPrefFile : public PrefFile {
public:
    VOVUrezoPrefFile();

    // The value, or `fallback` when it is missing or of another type.
    LONG GetLongOr(const std::string& name, LONG fallback);
    // The value; `fallback` is written first when it is missing.
    LONG GetLongOrWrite(const std::string& name, LONG fallback);
    // A wait before a step of pasting, in milliseconds: `name` of 0 to 10
    // seconds, else 100.
    LONG GetWait(const std::string& name);
};
