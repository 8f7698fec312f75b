#pragma once
// A font as the programs store it, in the shared font preferences and in
// workspace files: a LOGFONTA of exactly 60 bytes. A record with a size,
// weight or angle that no font has is damaged and gives nothing, so that
// the font of the language is used instead.

#include "platform/win/wintypes.h"

#include <cstddef>
#include <optional>

// Heights and widths in pixels, either sign.
inline constexpr LONG kLargestFontSize = 2048;

bool IsSoundFont(const LOGFONTA& font);
// The font of a sound record, its face name ended within its 32 bytes.
std::optional<LOGFONTA> FontFromRecord(const void* data, size_t size);
