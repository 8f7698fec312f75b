/*
 * Finds a section by name in an ELF file of either class, using nothing but the caller's read
 * function. ReadElfSection checks the identification bytes, which pick the 32-bit or 64-bit
 * structures for sectionsOf; that collects the section headers, with the name table moved to the
 * end. The names are then loaded through contents and compared in turn, and the same helper
 * fetches the section that matches. A failed read ends the search with nothing.
 */
#include "platform/win/elfsection.h"

#include <elf.h>

#include <cstring>
#include <vector>

namespace {

// The fields of a section header that a search needs, from either class.
struct Section {
    // An offset into the name table, not the name itself.
    uint32_t name = 0;
    uint32_t type = 0;
    uint64_t offset = 0;
    uint64_t size = 0;
};

// More would be no file of ours.
constexpr uint32_t kMostSections = 1 << 16;

template <class Header, class SectionHeader>
std::optional<std::vector<Section>> sectionsOf(const FileReader& read) {
    Header header;
    if (!read(0, &header, sizeof header) || header.e_shentsize != sizeof(SectionHeader) ||
        header.e_shnum == 0 || header.e_shnum > kMostSections ||
        header.e_shstrndx >= header.e_shnum)
        return std::nullopt;
    std::vector<Section> sections;
    for (uint32_t i = 0; i < header.e_shnum; ++i) {
        SectionHeader entry;
        // Widened to 64 bits before the sum, so that 32-bit offsets cannot wrap; with 64-byte
        // entries, entry 3 lies 192 bytes into the table.
        if (!read(uint64_t(header.e_shoff) + uint64_t(i) * sizeof entry, &entry, sizeof entry))
            return std::nullopt;
        sections.push_back({entry.sh_name, entry.sh_type, entry.sh_offset, entry.sh_size});
    }
    // The table of names goes last, where a search finds it.
    std::swap(sections[header.e_shstrndx], sections.back());
    return sections;
}

std::optional<std::string> contents(const FileReader& read, const Section& section,
                                    size_t mostBytes) {
    // A NOBITS section takes no space in the file. The size is checked before the string is
    // allocated.
    if (section.type == SHT_NOBITS || section.size > mostBytes)
        return std::nullopt;
    std::string bytes(size_t(section.size), '\0');
    if (!read(section.offset, bytes.data(), bytes.size()))
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<std::string> ReadElfSection(const FileReader& read, std::string_view name,
                                          size_t mostBytes) {
    unsigned char ident[EI_NIDENT];
    // Header fields are used as they are read, without byte swapping, hence little-endian files
    // only.
    if (!read(0, ident, sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0 ||
        ident[EI_DATA] != ELFDATA2LSB)
        return std::nullopt;
    const std::optional<std::vector<Section>> sections =
        ident[EI_CLASS] == ELFCLASS64   ? sectionsOf<Elf64_Ehdr, Elf64_Shdr>(read)
        : ident[EI_CLASS] == ELFCLASS32 ? sectionsOf<Elf32_Ehdr, Elf32_Shdr>(read)
                                        : std::nullopt;
    if (!sections)
        return std::nullopt;
    // Names are looked up in the names' table, at most 64 KiB of it.
    const std::optional<std::string> names = contents(read, sections->back(), 1 << 16);
    if (!names)
        return std::nullopt;
    for (const Section& section : *sections) {
        if (section.name >= names->size())
            continue;
        const char* sectionName = names->c_str() + section.name;
        // The length stops at the table's end, even without a NUL. The first match decides: if its
        // contents are refused, the search is over.
        if (std::string_view(sectionName, strnlen(sectionName, names->size() - section.name)) ==
            name)
            return contents(read, section, mostBytes);
    }
    return std::nullopt;
}
