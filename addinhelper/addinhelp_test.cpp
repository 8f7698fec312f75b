// Which help files of an add-in may be opened: only files inside the
// add-in folder that are not programs.

#include "addinhelper/addinhelp.h"

#include "platform/testing/tempdir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <filesystem>

namespace {

// Creates the parent folders too, so a test can name a file in a new subfolder. A failed
// ASSERT_TRUE leaves only this function; the calling test runs on.
void write(const std::filesystem::path& path, bool executable = false) {
    std::filesystem::create_directories(path.parent_path());
    QFile file(QString::fromStdString(path.string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("help");
    file.close();
    // The owner's execute bit is what makes "tool", which has no suffix, count as a program.
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

TEST(AddinHelp, OpensOnlyFilesOfTheAddinFolderThatAreNoPrograms) {
    TempDir root("addinhelp");
    const std::filesystem::path addins = root / "Addins";
    write(addins / "Help.CHM");
    write(addins / "guide" / "Manual.pdf");
    write(addins / "setup.sh");
    write(addins / "tool", true);
    write(addins / "launch.desktop");
    write(root / "secret.txt");
    // The link lies inside the add-in folder but its target does not, so it must be refused once
    // links are resolved.
    std::filesystem::create_symlink(root / "secret.txt", addins / "link.txt");
    // The folder ends in a backslash, so the conversion to slashes is exercised on both arguments.
    const std::u16string folder = QString::fromStdString(addins.string() + "\\").toStdU16String();

    struct Case {
        std::u16string file;
        bool shown;
    };
    // Both separators must reach the same file. "guide" exists but is a folder, so it fails the
    // check for a regular file.
    const std::vector<Case> cases{
        {u"Help.CHM", true},
        {u"guide\\Manual.pdf", true},
        {u"guide/Manual.pdf", true},
        {u"..\\secret.txt", false},
        {u"guide\\..\\..\\secret.txt", false},
        {u"link.txt", false},
        {u"/etc/passwd", false},
        {u"C:\\Windows\\notepad.exe", false},
        {u"setup.sh", false},
        {u"tool", false},
        {u"launch.desktop", false},
        {u"Missing.hlp", false},
        {u"", false},
        {u"guide", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveAddinHelpFile(folder, c.file).has_value(), c.shown)
            << QString::fromStdU16String(c.file).toStdString();
    EXPECT_FALSE(ResolveAddinHelpFile(u"", u"Help.CHM"));
}

} // namespace
