#include "editor/document/layoutstream.h"

#include "editor/document/checkedstream.h"

#include <bit>

static_assert(std::endian::native == std::endian::little,
              "fonts are stored as they lie in memory, little-endian");

void WriteLayoutStream(Stream& stream, const WorkspaceLayout& layout) {
    WriteStreamChecked(stream, &layout.sourceFont, sizeof layout.sourceFont);
    WriteStreamChecked(stream, &layout.translationFont, sizeof layout.translationFont);
    WriteStreamLong(stream, uint32_t(layout.viewLayouts.size()));
    for (const std::u16string& name : layout.viewLayouts)
        WriteWideStringToStream(stream, name);
}

WorkspaceLayout ReadLayoutStream(Stream& stream) {
    WorkspaceLayout layout;
    ReadStreamChecked(stream, &layout.sourceFont, sizeof layout.sourceFont);
    ReadStreamChecked(stream, &layout.translationFont, sizeof layout.translationFont);
    layout.viewLayouts = ReadWideStringList(stream);
    return layout;
}
