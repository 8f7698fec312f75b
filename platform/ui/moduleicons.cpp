/*
 * Gets a module's icon out of its ELF file on disk. The section headers lead to the icon section,
 * whose bytes go into a cache shared by all calls; FindPackedIcon then picks the PNG for the id
 * and Qt decodes it. A file that cannot be used yields an empty section, and that ends in a null
 * image.
 */
#include "platform/ui/moduleicons.h"

#include "platform/ui/iconpack.h"

#include <elf.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

namespace {

constexpr const char* kSectionName = ".qnicons";

// A read cut short by the end of the file counts as a failure, so callers do not use a partly
// filled buffer.
bool readAt(std::ifstream& file, uint64_t offset, void* buffer, size_t bytes) {
    file.seekg(std::streamoff(offset));
    file.read(static_cast<char*>(buffer), std::streamsize(bytes));
    return file.gcount() == std::streamsize(bytes);
}

// The contents of the module's icon section; empty when it has none.
std::string readIconSection(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    Elf64_Ehdr header{};
    // Accepts only 64-bit little-endian ELF. The entry size must match Elf64_Shdr because
    // sectionHeader steps by that size, and the name table's index must be below the section
    // count, which also turns away a file with no sections.
    if (!file || !readAt(file, 0, &header, sizeof header) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
        header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shstrndx >= header.e_shnum)
        return {};
    auto sectionHeader = [&](size_t index) -> std::optional<Elf64_Shdr> {
        Elf64_Shdr section{};
        if (!readAt(file, header.e_shoff + index * sizeof section, &section, sizeof section))
            return std::nullopt;
        return section;
    };
    std::optional<Elf64_Shdr> names = sectionHeader(header.e_shstrndx);
    if (!names)
        return {};
    // Counts the terminating zero, so 8 characters make 9 bytes to compare and a longer name with
    // the same start does not match.
    const size_t nameLength = std::strlen(kSectionName) + 1;
    for (size_t i = 0; i < header.e_shnum; ++i) {
        std::optional<Elf64_Shdr> section = sectionHeader(i);
        // SHT_NOBITS sections have no bytes in the file, and a name offset beyond the name table
        // cannot be looked up.
        if (!section || section->sh_type == SHT_NOBITS || section->sh_name >= names->sh_size)
            continue;
        char name[16] = {};
        if (!readAt(file, names->sh_offset + section->sh_name, name, nameLength) ||
            std::memcmp(name, kSectionName, nameLength) != 0)
            continue;
        std::string contents(section->sh_size, '\0');
        if (section->sh_size > (uint64_t(1) << 28) ||
            !readAt(file, section->sh_offset, contents.data(), contents.size()))
            return {};
        return contents;
    }
    return {};
}

struct CachedSection {
    std::filesystem::file_time_type written;
    std::string contents;
};

} // namespace

QImage ReadModuleIcon(const std::string& modulePath, int resourceId) {
    // A toolbar reads many icons of one module in a row.
    static std::map<std::string, CachedSection> cache;
    std::error_code error;
    auto written = std::filesystem::last_write_time(modulePath, error);
    if (error)
        return {};
    auto cached = cache.find(modulePath);
    // Reads the file again only when its write time has changed. An empty result is kept too, so a
    // module without icons is not parsed on every call.
    if (cached == cache.end() || cached->second.written != written)
        cached =
            cache.insert_or_assign(modulePath, CachedSection{written, readIconSection(modulePath)})
                .first;
    std::optional<std::string_view> png = FindPackedIcon(cached->second.contents, resourceId);
    if (!png)
        return {};
    return QImage::fromData(reinterpret_cast<const uchar*>(png->data()), qsizetype(png->size()),
                            "PNG");
}
