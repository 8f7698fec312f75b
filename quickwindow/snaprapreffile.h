#pragma once
// The quick translation window's preference file: the current user's key
// Software\Varnel\Quorin\QnSnapra\QnSnapra Preferences. Every object opens
// the same key.

#include "framework/preffile.h"

#include <string>

class SnapraPrefFile : public PrefFile {
public:
    SnapraPrefFile();

    static constexpr LONG kShortestPause = 500;
    static constexpr LONG kLongestPause = 5000;
    static constexpr LONG kDefaultPause = 750;

    // The value, or `fallback` when it is missing or of another type.
    bool GetBoolOr(const std::string& name, bool fallback);
    LONG GetLongOr(const std::string& name, LONG fallback);
    // The typing pause before an automatic translation, in milliseconds:
    // "TickCount" within the range the options offer, else the default.
    LONG GetTypingPause();
};
