// Version information read from files as the about boxes and the component
// utilities read it: from our own programs' section, from no other file.

#include "platform/testing/tempdir.h"
#include "platform/win/codepage.h"
#include "platform/win/fileversion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// A UTF-8 text never has fewer bytes than its UTF-16 form has units, so a buffer of text.size()
// units is enough; it is then cut to the count returned. "ö" takes two bytes and becomes one unit.
std::u16string utf16(const std::string& text) {
    std::u16string wide(text.size(), u'\0');
    wide.resize(size_t(MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(),
                                           int(wide.size()))));
    return wide;
}

std::u16string utf16(const std::filesystem::path& path) {
    return utf16(path.string());
}

// The text under `subBlock` of the file's block; nothing when there is none.
std::optional<std::u16string> queryText(const std::vector<char>& block, const char16_t* subBlock) {
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), subBlock, &value, &length))
        return std::nullopt;
    // The reported length counts the NUL, which the string must not contain: 11 for "1, 0, 0, 1"
    // leaves 10 units.
    return std::u16string(static_cast<const char16_t*>(value), length - 1);
}

std::vector<char> blockOf(const std::filesystem::path& file) {
    const std::u16string name = utf16(file);
    // Without version information the size is 0 and the vector stays empty, which is how callers
    // tell that there is none.
    std::vector<char> block(GetFileVersionInfoSizeW(name.c_str(), nullptr));
    if (!block.empty() && !GetFileVersionInfoW(name.c_str(), 0, DWORD(block.size()), block.data()))
        block.clear();
    return block;
}

TEST(FileVersionTest, OnlyOurProgramsHaveVersionInformation) {
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    TempDir folder;
    // The line would be a valid entry in a version section, so the refusal has to come from the
    // file not being ELF.
    std::ofstream(folder / "text.txt") << "FileVersion=1, 2, 3, 4\n";
    std::ifstream program(self, std::ios::binary);
    // Enough for the identification bytes and the whole 64-byte header of a 64-bit program, so the
    // cut copy gets past the first checks and must be refused by a later read.
    std::vector<char> head(100);
    program.read(head.data(), std::streamsize(head.size()));
    std::ofstream(folder / "cut", std::ios::binary)
        .write(head.data(), std::streamsize(head.size()));
    struct Case {
        const char* name;
        std::filesystem::path file;
        bool versioned;
    };
    for (const Case& c : std::vector<Case>{
             {"this test program", self, true},
             {"a program of another maker", "/bin/sh", false},
             {"a text file", folder / "text.txt", false},
             {"a program cut short", folder / "cut", false},
             {"a folder", folder.path(), false},
             {"no file", folder / "missing", false},
         })
        EXPECT_EQ(!blockOf(c.file).empty(), c.versioned) << c.name;

    // Less than the 16 bytes of the block's header alone, so no block can fit.
    std::vector<char> small(8);
    EXPECT_FALSE(GetFileVersionInfoW(utf16(self).c_str(), 0, DWORD(small.size()), small.data()))
        << "a block too small for it is not written";
}

TEST(FileVersionTest, ValuesAreFoundByTheirWin32Paths) {
    // Two of the four lines become entries: the second has no equals sign and the third no name.
    // The last one has a second equals sign, which belongs to its value.
    const std::string section = "FileVersion=1, 0, 0, 1\n"
                                "no equals sign\n"
                                "=no name\n"
                                "FileDescription=Größe = 大きさ\n";
    const std::string made = VersionBlockFromSection(section);
    ASSERT_FALSE(made.empty());
    const std::vector<char> block(made.begin(), made.end());

    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length));
    ASSERT_EQ(length, 4u);
    // The language is in the low half and the code page, 1200 or 0x04b0, in the high half, while
    // the paths below write the language first: 041104b0.
    EXPECT_EQ(*static_cast<const DWORD*>(value), 0x04b00411u) << "Japanese in Unicode";

    struct Case {
        const char16_t* subBlock;
        std::optional<std::u16string> text;
    };
    // The first two differ only in case, hex digits included. The rest must find nothing: another
    // language, a name that was not given, a line that was skipped, and the root.
    for (const Case& c : std::vector<Case>{
             {u"\\StringFileInfo\\041104b0\\FileVersion", u"1, 0, 0, 1"},
             {u"\\stringfileinfo\\041104B0\\fileversion", u"1, 0, 0, 1"},
             {u"\\StringFileInfo\\041104b0\\FileDescription", u"Größe = 大きさ"},
             {u"\\StringFileInfo\\040904b0\\FileVersion", std::nullopt},
             {u"\\StringFileInfo\\041104b0\\ProductName", std::nullopt},
             {u"\\StringFileInfo\\041104b0\\no equals sign", std::nullopt},
             {u"\\", std::nullopt},
         })
        EXPECT_EQ(queryText(block, c.subBlock), c.text)
            << std::string(c.subBlock, c.subBlock + std::char_traits<char16_t>::length(c.subBlock));

    EXPECT_TRUE(VersionBlockFromSection("nothing here\n").empty());
    const std::u16string self = utf16(std::filesystem::read_symlink("/proc/self/exe"));
    std::vector<char> own(GetFileVersionInfoSizeW(self.c_str(), nullptr));
    ASSERT_TRUE(GetFileVersionInfoW(self.c_str(), 0, DWORD(own.size()), own.data()));
    // The expected text is the version built into this test program, so the two have to change
    // together.
    EXPECT_EQ(queryText(own, u"\\StringFileInfo\\041104b0\\FileVersion"), u"1, 0, 0, 1");
}

} // namespace
