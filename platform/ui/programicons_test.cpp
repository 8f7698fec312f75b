/*
 * Stores icons of one colour, reads them back by path and number, and checks that unusable values
 * under the same key give a null icon. The entries lie under HKEY_CLASSES_ROOT for a program name
 * used only here, and the removal at the end clears them; a failed ASSERT returns before that.
 */
#include "platform/ui/programicons.h"

#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPixmap>

namespace {

QIcon filled(Qt::GlobalColor colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

QColor colourOf(const QIcon& icon) {
    // One pixel is enough, as the icons are filled with a single colour.
    return icon.pixmap(16, 16).toImage().pixelColor(8, 8);
}

TEST(ProgramIcons, StoredIconsComeBackByProgramAndNumberUntilRemoved) {
    const std::u16string program = u"/opt/suite/bin/QnIconTest";
    ASSERT_TRUE(StoreProgramIcon(program, 128, filled(Qt::red)));
    ASSERT_TRUE(StoreProgramIcon(program, 129, filled(Qt::blue)));
    EXPECT_EQ(colourOf(ExtractIcon(program, 128)), QColor(Qt::red));
    EXPECT_EQ(colourOf(ExtractIcon(u"/elsewhere/QnIconTest", 129)), QColor(Qt::blue))
        << "found by the program file's name";
    EXPECT_TRUE(ExtractIcon(program, 130).isNull());
    // The directory matches but the file name does not, so nothing may be found.
    EXPECT_TRUE(ExtractIcon(u"/opt/suite/bin/Other", 128).isNull());
    EXPECT_FALSE(StoreProgramIcon(program, 1, QIcon()));

    // What is no picture is no icon.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, u"Applications\\QnIconTest\\Icons", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const BYTE junk[] = {1, 2, 3};
    // 131 passes the type and size checks and fails in the PNG decoder; 132 is turned away by its
    // type.
    RegSetValueExW(key, u"131", 0, REG_BINARY, junk, sizeof junk);
    RegSetValueExW(key, u"132", 0, REG_SZ, junk, sizeof junk);
    RegCloseKey(key);
    EXPECT_TRUE(ExtractIcon(program, 131).isNull());
    EXPECT_TRUE(ExtractIcon(program, 132).isNull());

    RemoveProgramIcons(program);
    EXPECT_TRUE(ExtractIcon(program, 128).isNull());
}

} // namespace
