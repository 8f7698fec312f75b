#pragma once
// Where a window was, as a program stored it: coordinates and extents that
// an X11 screen can hold (16 bits), so that the rectangle they make never
// overflows. A value beyond them is damaged and reads as missing.

#include "framework/registryinterface.h"

#include <optional>
#include <string>
#include <string_view>

inline constexpr LONG kFarthestWindowCoordinate = 32767;
inline constexpr LONG kWidestWindow = 32767;

// A left or top edge within ±kFarthestWindowCoordinate.
std::optional<LONG> ReadWindowCoordinate(RegistryInterface& prefs, const std::string& name);
// A width or height of 1 to kWidestWindow.
std::optional<LONG> ReadWindowExtent(RegistryInterface& prefs, const std::string& name);
// The values <prefix>Left, <prefix>Top, <prefix>Width and <prefix>Height;
// each one missing or damaged is taken from `fallback`.
RECT ReadWindowRect(RegistryInterface& prefs, const std::string& prefix, const RECT& fallback);
// The corner "<left>, <top>" a program stored as text, each edge within
// ±kFarthestWindowCoordinate; nothing for any other text.
std::optional<POINT> WindowCornerFromText(std::string_view text);
