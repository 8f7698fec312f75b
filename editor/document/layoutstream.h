#pragma once
// The workspace stream "LayoutInfo": the document's source and translation
// fonts (60 bytes each, a LOGFONTA as it lies in memory; all zeros means the
// shared font of the language, as does a damaged font) and the layout name
// of each view window.

#include "platform/storage/stream.h"
#include "platform/win/wintypes.h"

#include <string>
#include <vector>

// The one layout a view window has.
inline constexpr char16_t kDefaultLayoutName[] = u"DefaultView";

struct WorkspaceLayout {
    LOGFONTA sourceFont{};
    LOGFONTA translationFont{};
    std::vector<std::u16string> viewLayouts;
};

void WriteLayoutStream(Stream& stream, const WorkspaceLayout& layout);
// Throws on any failure; nothing of a failed stream is given back.
WorkspaceLayout ReadLayoutStream(Stream& stream);
