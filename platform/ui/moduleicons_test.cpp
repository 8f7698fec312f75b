/*
 * Checks icon lookup at two levels. The first test feeds FindPackedIcon hand-built packs, whole
 * and damaged, without touching a file. The second reads the icons in the test program's own
 * executable through ReadModuleIcon, then follows one of them through ExtractIconExA and an image
 * list, telling the icons apart by colour.
 */
#include "platform/ui/moduleicons.h"

#include "platform/testing/tempdir.h"
#include "platform/ui/iconpack.h"
#include "platform/ui/icons.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace {

// readlink writes no terminating zero, so its return value sets the length; a failure gives an
// empty path.
std::string ownPath() {
    char path[4096] = {};
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return std::string(path, size_t(length > 0 ? length : 0));
}

// Writes the least significant byte first: 28 becomes 1C 00 00 00.
void putU32(std::string& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(char(value >> (8 * i)));
}

// A pack of one entry whose numbers the case may spoil.
std::string pack(uint32_t total, uint32_t count, uint32_t offset, uint32_t size) {
    // The mark, two numbers and one entry of three numbers take 4 + 8 + 12 = 24 bytes, and the
    // picture adds 4. An undamaged pack therefore has total 28, offset 24 and size 4; the entry's
    // id is fixed at 42.
    std::string bytes("QNIC");
    putU32(bytes, total);
    putU32(bytes, count);
    putU32(bytes, 42);
    putU32(bytes, offset);
    putU32(bytes, size);
    bytes += "PNG!";
    return bytes;
}

TEST(IconPack, EntriesAreFoundAndDamagedPacksRefused) {
    struct Case {
        const char* name;
        std::string section;
        std::optional<std::string> found;
    };
    // Each damaged case breaks one bound. Offset 26 plus size 4 ends at 30, past the total of 28.
    // Offset 0xFFFFFFF0 plus 32 would wrap to 16 in 32-bit arithmetic and look valid, so the check
    // must not overflow. In the second-pack case the first pack has no entries, and the search has
    // to go on behind it.
    const std::vector<Case> cases = {
        {"whole", pack(28, 1, 24, 4), "PNG!"},
        {"after padding", std::string(8, '\0') + pack(28, 1, 24, 4), "PNG!"},
        {"second pack", pack(28, 0, 24, 4) + pack(28, 1, 24, 4), "PNG!"},
        {"pack longer than the section", pack(29, 1, 24, 4), std::nullopt},
        {"more entries than room", pack(28, 9, 24, 4), std::nullopt},
        {"picture past the pack", pack(28, 1, 26, 4), std::nullopt},
        {"offset past the pack", pack(28, 1, 0xFFFFFFF0, 32), std::nullopt},
        {"cut short", pack(28, 1, 24, 4).substr(0, 10), std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::string_view> found = FindPackedIcon(c.section, 42);
        EXPECT_EQ(found ? std::optional<std::string>(std::string(*found)) : std::nullopt, c.found);
        // An id that is not in the pack must stay unfound, even where the pack is whole.
        EXPECT_FALSE(FindPackedIcon(c.section, 43));
    }
}

// This program carries the test icons (ids 7 and 8) in its own file.
TEST(ModuleIcons, IconsComeFromTheModuleFileByResourceId) {
    QImage red = ReadModuleIcon(ownPath(), 7);
    ASSERT_FALSE(red.isNull());
    EXPECT_EQ(red.size(), QSize(16, 16));
    EXPECT_EQ(red.pixelColor(3, 3), QColor(Qt::red));
    EXPECT_EQ(ReadModuleIcon(ownPath(), 8).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_TRUE(ReadModuleIcon(ownPath(), 9).isNull());

    TempDir folder;
    std::ofstream(folder / "text") << "not a program";
    EXPECT_TRUE(ReadModuleIcon((folder / "text").string(), 7).isNull());
    EXPECT_TRUE(ReadModuleIcon((folder / "missing").string(), 7).isNull());

    HICON icon = nullptr;
    // A negative index asks for a resource id, here 8, while zero or more asks for a position,
    // which finds nothing here.
    EXPECT_EQ(ExtractIconExA(ownPath().c_str(), -8, nullptr, &icon, 1), 1u);
    EXPECT_EQ(ImageOfIcon(icon).pixelColor(5, 5), QColor(Qt::blue));
    HICON none = nullptr;
    EXPECT_EQ(ExtractIconExA(ownPath().c_str(), -9, nullptr, &none, 1), 0u);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(ExtractIconExA(ownPath().c_str(), 0, nullptr, &none, 1), 0u) << "by position: none";

    HIMAGELIST list = ImageList_Create(16, 16, ILC_MASK, 0, 1);
    EXPECT_EQ(ImageList_AddIcon(list, icon), 0);
    // A null icon is refused with -1 and must not take up a slot, so the count stays at 1.
    EXPECT_EQ(ImageList_AddIcon(list, nullptr), -1);
    EXPECT_EQ(ImageList_GetImageCount(list), 1);
    EXPECT_EQ(ImageListImage(list, 0).pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_TRUE(ImageListImage(list, 1).isNull());
    ImageList_Destroy(list);
    DestroyIcon(icon);
}

} // namespace
