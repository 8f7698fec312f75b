/*
 * Lets a stored window position through only where it lies within 16-bit screen bounds. The
 * registry readers share one bounded read, and the rectangle is put together from four such reads,
 * each with its own fallback. The text reader takes two coordinates from one view, which shrinks
 * as they are read.
 */
#include "framework/storedwindowplace.h"

#include "framework/storednumber.h"

#include <charconv>
#include <cstdint>

namespace {

// Skips blanks, then reads a coordinate; moves `text` past it.
std::optional<LONG> takeCoordinate(std::string_view& text) {
    // `from_chars` skips no blanks itself, so the one after the comma in "120, -40" has to go
    // first.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    // In 64 bits 2147483648 is still read whole and then refused by the range test; a number too
    // long even for that sets `error`.
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || value < -kFarthestWindowCoordinate ||
        value > kFarthestWindowCoordinate)
        return std::nullopt;
    text.remove_prefix(size_t(end - text.data()));
    return LONG(value);
}

} // namespace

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
    // A stored edge can meet a fallback extent: left 100 with a fallback 400 wide gives right 500.
    return {left, top, LONG(int64_t(left) + width), LONG(int64_t(top) + height)};
}

std::optional<POINT> WindowCornerFromText(std::string_view text) {
    const std::optional<LONG> left = takeCoordinate(text);
    if (!left || text.empty() || text.front() != ',')
        return std::nullopt;
    text.remove_prefix(1);
    const std::optional<LONG> top = takeCoordinate(text);
    if (!top)
        return std::nullopt;
    return POINT{*left, *top};
}
