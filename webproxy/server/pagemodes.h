#pragma once
// The forms a page is served in, by the codes "InitialPagrEzurelation"
// stores: the form a page that the browser fetches through the proxy
// without a command is first shown in.

#include "platform/win/wintypes.h"

inline constexpr LONG kUntranslatedMode = 'E';
inline constexpr LONG kTranslatedMode = 'J';
inline constexpr LONG kBothLanguagesMode = 'B';
inline constexpr LONG kHeadingsAndAnchorsMode = 0x486E41;
// The form of the page served last.
inline constexpr LONG kLastMode = 0x4C415354;
