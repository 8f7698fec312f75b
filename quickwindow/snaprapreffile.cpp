/*
 * Reads the window's stored options and supplies a substitute for a missing value.
 */
#include "quickwindow/snaprapreffile.h"

#include "framework/storednumber.h"

SnapraPrefFile::SnapraPrefFile() {
    SetLocation("Varnel", "QnSnapra", "QnSnapra Preferences");
}

bool SnapraPrefFile::GetBoolOr(const std::string& name, bool fallback) {
    GetBool(name, fallback);
    return fallback;
}

LONG SnapraPrefFile::GetLongOr(const std::string& name, LONG fallback) {
    GetLong(name, fallback);
    return fallback;
}

LONG SnapraPrefFile::GetTypingPause() {
    // A value out of range is not clamped: a stored 400 gives 750, not 500.
    return ReadLongWithin(*this, "TickCount", kShortestPause, kLongestPause)
        .value_or(kDefaultPause);
}
