/*
 * Walks the packs of a section and returns a view of one icon's PNG bytes. The view points into
 * the caller's section, which must outlive it.
 */
#include "platform/ui/iconpack.h"

#include <cstring>

namespace {

uint32_t readU32(std::string_view bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | uint8_t(bytes[at + size_t(i)]);
    return value;
}

} // namespace

std::optional<std::string_view> FindPackedIcon(std::string_view section, int32_t resourceId) {
    size_t at = 0;
    while (at + kIconPackHeaderBytes <= section.size()) {
        if (std::memcmp(section.data() + at, kIconPackMagic, 4) != 0) {
            at += 4; // padding between packs
            continue;
        }
        const size_t total = readU32(section, at + 4);
        const size_t count = readU32(section, at + 8);
        // The order matters: total must be at least 12 before 12 is subtracted, or the unsigned
        // result would wrap. A total of 40 has room for (40 - 12) / 12 = 2 entries.
        if (total < kIconPackHeaderBytes || total > section.size() - at ||
            count > (total - kIconPackHeaderBytes) / kIconPackEntryBytes)
            return std::nullopt;
        const std::string_view pack = section.substr(at, total);
        for (size_t i = 0; i < count; ++i) {
            const size_t entry = kIconPackHeaderBytes + i * kIconPackEntryBytes;
            if (int32_t(readU32(pack, entry)) != resourceId)
                continue;
            const size_t offset = readU32(pack, entry + 4);
            const size_t bytes = readU32(pack, entry + 8);
            if (offset > pack.size() || bytes > pack.size() - offset)
                return std::nullopt;
            return pack.substr(offset, bytes);
        }
        // Rounds up to a multiple of four: a pack of 45 bytes is followed by the next at 48.
        at += (total + 3) & ~size_t(3);
    }
    return std::nullopt;
}
