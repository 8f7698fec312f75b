/*
 * Turns the lines of a file's version section into one self-contained block of bytes and looks
 * values up in it. blockOfFile fetches the section through ReadElfSection and hands it to
 * VersionBlockFromSection; the size call and the copy call each run that whole path, so nothing is
 * kept between them. A caller asks for the size, provides that much memory, has it filled and then
 * queries it. VerQueryValueW touches no file: it follows offsets inside the block and returns
 * pointers into it, which last only as long as the caller's memory.
 */
#include "platform/win/fileversion.h"

#include "platform/win/elfsection.h"

#include <QString>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kSectionName[] = ".qnversion";
// Longer sections are no version information of ours.
constexpr size_t kMostSectionBytes = 1 << 16;
constexpr uint32_t kMagic = 0x49565551; // "QUVI"
// Japanese, in Unicode.
constexpr uint32_t kTranslation = 0x0411 | (1200u << 16);

// The block: this header, then `count` entries, then the texts they point
// at (UTF-16, NUL-terminated), offsets counted from the block's start.
struct BlockHeader {
    uint32_t magic;
    uint32_t size;
    uint32_t translation;
    uint32_t count;
};
struct BlockEntry {
    uint32_t name;
    uint32_t value;
    // Counted in UTF-16 units with the NUL, while the two offsets are in bytes: "1, 0, 0, 1" gives
    // 11.
    uint32_t valueLength;
};

// Closes a file on every path.
class File {
public:
    explicit File(int fd) : fd_(fd) {}
    ~File() {
        if (fd_ >= 0)
            close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

std::string blockOfFile(LPCWSTR fileName) {
    if (!fileName)
        return {};
    const QByteArray path = QString::fromUtf16(fileName).toUtf8();
    const File file(open(path.constData(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    // A folder can be opened for reading too, so the type is checked as well.
    if (file.get() < 0 || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    const uint64_t fileSize = uint64_t(status.st_size);
    const FileReader read = [&](uint64_t offset, void* out, size_t size) {
        // Written as a subtraction after the offset check, so that huge values cannot wrap: in a
        // file of 100 bytes, 20 bytes at offset 90 fail because only 10 are left.
        if (offset > fileSize || size > fileSize - offset)
            return false;
        return pread(file.get(), out, size, off_t(offset)) == ssize_t(size);
    };
    const std::optional<std::string> section =
        ReadElfSection(read, kSectionName, kMostSectionBytes);
    return section ? VersionBlockFromSection(*section) : std::string();
}

// Takes the NUL along, and adds an even number of bytes, so the texts stay aligned for UTF-16.
void appendText(std::string& block, const std::u16string& text) {
    block.append(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * 2);
}

std::u16string foldedCase(std::u16string_view text) {
    return QString::fromUtf16(text.data(), qsizetype(text.size())).toCaseFolded().toStdU16String();
}

const char16_t* textAt(const void* block, uint32_t offset) {
    return reinterpret_cast<const char16_t*>(static_cast<const char*>(block) + offset);
}

} // namespace

std::string VersionBlockFromSection(std::string_view section) {
    std::vector<std::pair<std::u16string, std::u16string>> entries;
    size_t start = 0;
    while (start < section.size()) {
        size_t end = section.find('\n', start);
        if (end == std::string_view::npos)
            end = section.size();
        const std::string_view line = section.substr(start, end - start);
        start = end + 1;
        const size_t equals = line.find('=');
        // Only the first equals sign separates, so a value may contain more. A NUL would end the
        // text early for readers of the block, so such a line is dropped like one without a name.
        if (equals == 0 || equals == std::string_view::npos || line.find('\0') != line.npos)
            continue;
        entries.emplace_back(
            QString::fromUtf8(line.data(), qsizetype(equals)).toStdU16String(),
            QString::fromUtf8(line.data() + equals + 1, qsizetype(line.size() - equals - 1))
                .toStdU16String());
    }
    if (entries.empty())
        return {};
    // Room for the header and the table comes first, because the offsets of the texts count from
    // the block's start. With the single line "FileVersion=1, 0, 0, 1" the name lands at 16 + 12 =
    // 28, the value at 28 + 24 = 52, and the block ends at 74.
    std::string block(sizeof(BlockHeader) + entries.size() * sizeof(BlockEntry), '\0');
    std::vector<BlockEntry> table;
    for (const auto& [name, value] : entries) {
        BlockEntry entry{uint32_t(block.size()), 0, uint32_t(value.size() + 1)};
        appendText(block, name);
        entry.value = uint32_t(block.size());
        appendText(block, value);
        table.push_back(entry);
    }
    // Filled in last, when the final size is known.
    const BlockHeader header{kMagic, uint32_t(block.size()), kTranslation, uint32_t(table.size())};
    std::memcpy(block.data(), &header, sizeof header);
    std::memcpy(block.data() + sizeof header, table.data(), table.size() * sizeof(BlockEntry));
    return block;
}

DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, DWORD* handle) {
    if (handle)
        *handle = 0;
    return DWORD(blockOfFile(fileName).size());
}

BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD, DWORD size, void* data) {
    const std::string block = blockOfFile(fileName);
    // The file is read afresh here, so the size is compared with the block as it is now, not with
    // an earlier answer.
    if (block.empty() || !data || size < block.size())
        return FALSE;
    std::memcpy(data, block.data(), block.size());
    return TRUE;
}

BOOL VerQueryValueW(const void* block, LPCWSTR subBlock, void** buffer, UINT* length) {
    BlockHeader header;
    if (!block || !subBlock || !buffer || !length)
        return FALSE;
    // Copied out, since the caller's memory need not be aligned for the header.
    std::memcpy(&header, block, sizeof header);
    if (header.magic != kMagic)
        return FALSE;
    const std::u16string path = foldedCase(subBlock);
    if (path == u"\\varfileinfo\\translation") {
        *buffer = static_cast<char*>(const_cast<void*>(block)) + offsetof(BlockHeader, translation);
        *length = sizeof header.translation;
        return TRUE;
    }
    // Language first, then code page, in lower-case hex to match the folded path: 0x04b00411 gives
    // "\stringfileinfo\041104b0\".
    const QString strings = QStringLiteral("\\stringfileinfo\\%1%2\\")
                                .arg(header.translation & 0xffff, 4, 16, QLatin1Char('0'))
                                .arg(header.translation >> 16, 4, 16, QLatin1Char('0'));
    if (!QString::fromStdU16String(path).startsWith(strings))
        return FALSE;
    const std::u16string name = path.substr(size_t(strings.size()));
    for (uint32_t i = 0; i < header.count; ++i) {
        BlockEntry entry;
        std::memcpy(&entry,
                    static_cast<const char*>(block) + sizeof header + i * sizeof(BlockEntry),
                    sizeof entry);
        // When a name occurs twice, the earlier entry wins.
        if (foldedCase(textAt(block, entry.name)) == name) {
            *buffer = const_cast<char16_t*>(textAt(block, entry.value));
            *length = entry.valueLength;
            return TRUE;
        }
    }
    return FALSE;
}
