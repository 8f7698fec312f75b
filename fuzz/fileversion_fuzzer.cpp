// Fuzzes reading version information from a file's bytes: the ELF section
// search never reads outside the file, and a block made from any section
// answers every query inside itself.

#include "fuzz/fuzzcheck.h"
#include "platform/win/elfsection.h"
#include "platform/win/fileversion.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FileReader read = [&](uint64_t offset, void* out, size_t length) {
        if (offset > size || length > size - offset)
            return false;
        std::memcpy(out, data + offset, length);
        return true;
    };
    const std::optional<std::string> section = ReadElfSection(read, ".qnversion", 1 << 16);
    const std::string made = VersionBlockFromSection(
        section ? *section : std::string(reinterpret_cast<const char*>(data), size));
    if (made.empty())
        return 0;
    // A block of its own size, as a caller allocates it.
    const std::vector<char> block(made.begin(), made.end());
    for (const char16_t* path :
         {u"\\VarFileInfo\\Translation", u"\\StringFileInfo\\041104b0\\FileVersion", u"\\"}) {
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(block.data(), path, &value, &length))
            continue;
        const char* at = static_cast<const char*>(value);
        FuzzCheck(at >= block.data() && at + length <= block.data() + block.size(),
                  "a value lies inside its block");
    }
    return 0;
}
