/*
 * Loads a file's version block and looks into it twice, since the translation found first is part
 * of the name under which the text is stored.
 */
#include "helpers/componentutils/moduleversion.h"

#include "platform/win/fileversion.h"

#include <cstdio>
#include <cstring>
#include <vector>

std::optional<std::u16string> ModuleFileVersion(const std::u16string& fileName) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(fileName.c_str(), &handle);
    if (size == 0)
        return std::nullopt;
    std::vector<char> block(size);
    void* value = nullptr;
    UINT length = 0;
    if (!GetFileVersionInfoW(fileName.c_str(), handle, size, block.data()) ||
        !VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length) ||
        length < sizeof(DWORD))
        return std::nullopt;
    DWORD translation = 0;
    std::memcpy(&translation, value, sizeof translation);
    char name[64];
    // The low word is the language and the high word the code page: 0x04b00409 gives the table
    // 040904b0.
    std::snprintf(name, sizeof name, "\\StringFileInfo\\%04x%04x\\FileVersion",
                  unsigned(translation & 0xffff), unsigned(translation >> 16));
    const std::u16string subBlock(name, name + std::strlen(name));
    if (!VerQueryValueW(block.data(), subBlock.c_str(), &value, &length) || length == 0)
        return std::nullopt;
    // The length includes the ending zero, which is dropped. The text is copied because value
    // points into block.
    return std::u16string(static_cast<const char16_t*>(value), length - 1);
}
