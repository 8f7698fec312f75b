/*
 * Writes and reads a workspace's layout: two raw font records, then a counted list of view layout
 * names. Nothing in the stream labels the parts, so both functions must keep the same order.
 */
#include "editor/document/layoutstream.h"

#include "editor/document/checkedstream.h"
#include "framework/fontrecord.h"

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

namespace {

// A damaged font gives way to the shared font of the language.
LOGFONTA readFont(Stream& stream) {
    // Taken as plain bytes, so that FontFromRecord judges them before they serve as a font.
    BYTE record[sizeof(LOGFONTA)];
    ReadStreamChecked(stream, record, sizeof record);
    return FontFromRecord(record, sizeof record).value_or(LOGFONTA{});
}

} // namespace

WorkspaceLayout ReadLayoutStream(Stream& stream) {
    WorkspaceLayout layout;
    // Separate statements fix the order of the reads: source font first.
    layout.sourceFont = readFont(stream);
    layout.translationFont = readFont(stream);
    layout.viewLayouts = ReadWideStringList(stream);
    return layout;
}
