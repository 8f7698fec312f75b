#include "framework/storedwindowplace.h"

#include "framework/storednumber.h"

std::optional<LONG> ReadWindowCoordinate(RegistryInterface& prefs, const std::string& name) {
    return ReadLongWithin(prefs, name, -kFarthestWindowCoordinate, kFarthestWindowCoordinate);
}

std::optional<LONG> ReadWindowExtent(RegistryInterface& prefs, const std::string& name) {
    return ReadLongWithin(prefs, name, 1, kWidestWindow);
}

RECT ReadWindowRect(RegistryInterface& prefs, const std::string& prefix, const RECT& fallback) {
    const LONG left = ReadWindowCoordinate(prefs, prefix + "Left").value_or(fallback.left);
    const LONG top = ReadWindowCoordinate(prefs, prefix + "Top").value_or(fallback.top);
    // The fallback's own extents, whatever its corners (an unplaced window
    // has its left and top at the lowest 32-bit number).
    const LONG width = ReadWindowExtent(prefs, prefix + "Width")
                           .value_or(LONG(int64_t(fallback.right) - fallback.left));
    const LONG height = ReadWindowExtent(prefs, prefix + "Height")
                            .value_or(LONG(int64_t(fallback.bottom) - fallback.top));
    return {left, top, LONG(int64_t(left) + width), LONG(int64_t(top) + height)};
}
