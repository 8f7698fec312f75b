/*
 * Tests the shell, screen and text conversion functions. The shell tests work in temporary
 * folders, with a DesktopViewer recording the URLs opened or with HOME redirected. The screen test
 * compares results with Qt's own answers, and the text test with fixed bytes.
 */
#include "platform/ui/shell.h"

#include "platform/testing/desktopviewer.h"
#include "platform/testing/tempdir.h"
#include "platform/ui/qtext.h"
#include "platform/ui/screen.h"
#include "platform/ui/uitestapp.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

#include <cstdlib>
#include <fstream>

namespace {

TEST(Shell, OpensAFileWithTheDesktopViewer) {
    TempDir folder;
    std::string file = (folder / "Help_E.chm").string();
    std::ofstream(file) << "help";
    DesktopViewer viewer;
    EXPECT_GT(ShellExecuteA(nullptr, "open", file.c_str(), nullptr, nullptr, 1), 32);
    EXPECT_GT(ShellExecuteA(nullptr, nullptr, file.c_str(), nullptr, nullptr, 1), 32);
    EXPECT_EQ(ShellExecuteA(nullptr, "open", (folder / "missing.chm").c_str(), nullptr, nullptr, 1),
              SE_ERR_FNF);
    EXPECT_EQ(ShellExecuteA(nullptr, "print", file.c_str(), nullptr, nullptr, 1), SE_ERR_NOASSOC);
    // Two of the four calls reach the viewer: the missing file and the verb "print" are turned
    // down before anything is opened.
    ASSERT_EQ(viewer.opened.size(), 2);
    EXPECT_EQ(viewer.opened[0], QUrl::fromLocalFile(QString::fromStdString(file)));
}

TEST(Shell, DocumentsFolderOfTheUser) {
    TempDir home;
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", home.path().c_str(), 1);
    // Without this variable Qt looks for the user's folder settings under HOME; finding none
    // there, it falls back to "Documents" in HOME.
    unsetenv("XDG_CONFIG_HOME");
    char path[MAX_PATH];
    EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_PERSONAL, FALSE)) << "not there yet";
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_PERSONAL, TRUE));
    EXPECT_EQ(std::string(path), (home / "Documents").string());
    EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, path, 0x1a, TRUE)) << "only the documents";
    setenv("HOME", savedHome.c_str(), 1);
}

TEST(Screen, WorkAreaIsThePrimaryScreensAvailableArea) {
    RECT area{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
    QRect expected = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(area.left, expected.left());
    // The edges of the RECT are exclusive, so their difference is the width itself, with no 1 to
    // add.
    EXPECT_EQ(area.right - area.left, expected.width());
    EXPECT_EQ(area.bottom - area.top, expected.height());
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), QGuiApplication::primaryScreen()->geometry().width());
    EXPECT_FALSE(SystemParametersInfoA(0x0031, 0, &area, 0));
}

TEST(QText, AnsiIsShiftJis) {
    std::string ansi = AnsiFromQString(QString::fromUtf8("日本語 text"));
    // Each of the three Japanese characters takes two bytes in Shift-JIS; the ASCII rest keeps one
    // byte per character.
    EXPECT_EQ(ansi, "\x93\xfa\x96\x7b\x8c\xea text");
    EXPECT_EQ(QStringFromAnsi(ansi), QString::fromUtf8("日本語 text"));
    EXPECT_EQ(AnsiFromQString(QString()), "");
}

} // namespace
