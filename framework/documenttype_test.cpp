/*
 * Registers a test type and checks the result in the registry and in the files written for the
 * desktop. Every test gets a fresh home folder through the fixture, so the files start out
 * missing, while registry keys can outlast a test. The last tests call WriteDesktopAssociation
 * directly with chosen program paths, one group of them starting a real script through the written
 * entry.
 */
#include "framework/desktopassociation.h"
#include "framework/documenttype.h"
#include "platform/com/classesroot.h"
#include "platform/testing/tempdir.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// A file that cannot be opened reads as empty, so comparing with "" also covers a file that was
// never written.
std::string contentsOf(const std::filesystem::path& path) {
    QFile file(QString::fromStdString(path.string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// The desktop's files go to folders of the test's own.
class DocumentTypeTest : public testing::Test {
protected:
    void SetUp() override {
        // Must be set before anything is registered, since the code under test finds its folders
        // through these variables.
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        // The extension's owner decides whether it is taken, so one left by an earlier test would
        // change the outcome.
        ClassesRoot::DeleteTree(u".ftd");
    }

    TempDir home;
};

TEST_F(DocumentTypeTest, WritesTheProgIdTheExtensionAndTheDesktopEntry) {
    RegisterDocumentType("FrameworkTest.Document", "Test document", ".ftd", 129, 0);
    EXPECT_EQ(ClassesRoot::ReadDefault(u"FrameworkTest.Document"), u"Test document");
    auto icon = ClassesRoot::ReadDefault(u"FrameworkTest.Document\\DefaultIcon");
    ASSERT_TRUE(icon);
    // Only the ends of the icon and command values are compared, because they begin with the path
    // of the running test program. The last six characters here are the closing quote, the comma
    // and -129.
    EXPECT_EQ(icon->substr(icon->size() - 6), u"\",-129");
    auto open = ClassesRoot::ReadDefault(u"FrameworkTest.Document\\shell\\open\\command");
    ASSERT_TRUE(open);
    EXPECT_EQ(open->substr(open->size() - 5), u" \"%1\"");
    EXPECT_EQ(ClassesRoot::ReadDefault(u".ftd"), u"FrameworkTest.Document");

    std::string mime = DocumentMimeType("FrameworkTest.Document");
    EXPECT_EQ(mime, "application/x-frameworktest-document");
    std::string package = contentsOf(home / "data/mime/packages/FrameworkTest.Document.xml");
    EXPECT_NE(package.find("<glob pattern=\"*.ftd\"/>"), std::string::npos);
    EXPECT_NE(package.find("type=\"" + mime + "\""), std::string::npos);
    std::string entry = contentsOf(home / "data/applications/FrameworkTest.Document.desktop");
    EXPECT_NE(entry.find("MimeType=" + mime + ";"), std::string::npos);
    EXPECT_NE(entry.find("Exec=\""), std::string::npos);
    // Mode 0 takes the extension, which also makes the entry the default.
    EXPECT_NE(
        contentsOf(home / "config/mimeapps.list").find(mime + "=FrameworkTest.Document.desktop"),
        std::string::npos);
}

TEST_F(DocumentTypeTest, RegisteringAgainLeavesTheDesktopsFilesAlone) {
    RegisterDocumentType("FrameworkTest.Document", "Test document", ".ftd", 129, 0);
    // The cache comes last because it exists only where the update tool ran. Skipping it then
    // leaves the positions in `written` in step with those in `files`.
    const std::vector<std::filesystem::path> files = {
        home / "data/mime/packages/FrameworkTest.Document.xml",
        home / "data/applications/FrameworkTest.Document.desktop", home / "data/mime/mime.cache"};
    std::vector<std::filesystem::file_time_type> written;
    for (const auto& file : files) {
        if (!std::filesystem::exists(file))
            continue;
        // An hour back, so that a rewrite shows even where file times are coarse.
        const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
        std::filesystem::last_write_time(file, old);
        // Read back instead of using `old`, as the file system may round the time it stores.
        written.push_back(std::filesystem::last_write_time(file));
    }
    // The package and the entry must exist with or without the tool.
    ASSERT_GE(written.size(), 2u);
    RegisterDocumentType("FrameworkTest.Document", "Test document", ".ftd", 129, 0);
    for (size_t i = 0; i < written.size(); ++i)
        EXPECT_EQ(std::filesystem::last_write_time(files[i]), written[i]) << files[i];

    // A changed name is written, and the database follows.
    RegisterDocumentType("FrameworkTest.Document", "Renamed document", ".ftd", 129, 0);
    EXPECT_NE(std::filesystem::last_write_time(files[0]), written[0]);
    EXPECT_NE(contentsOf(files[0]).find("Renamed document"), std::string::npos);
}

TEST_F(DocumentTypeTest, RegisteringAgainMendsValuesChangedSince) {
    RegisterDocumentType("FrameworkTest.Document", "Test document", ".ftd", 129, 0);
    const auto icon = ClassesRoot::ReadDefault(u"FrameworkTest.Document\\DefaultIcon");
    const auto open = ClassesRoot::ReadDefault(u"FrameworkTest.Document\\shell\\open\\command");
    // Three kinds of damage: another text, an empty value and a whole subtree removed. In each
    // case the value read differs from the wanted one, so it has to be written again.
    ClassesRoot::WriteDefault(u"FrameworkTest.Document", u"Changed");
    ClassesRoot::WriteDefault(u"FrameworkTest.Document\\DefaultIcon", u"");
    ClassesRoot::DeleteTree(u"FrameworkTest.Document\\shell");
    RegisterDocumentType("FrameworkTest.Document", "Test document", ".ftd", 129, 0);
    EXPECT_EQ(ClassesRoot::ReadDefault(u"FrameworkTest.Document"), u"Test document");
    EXPECT_EQ(ClassesRoot::ReadDefault(u"FrameworkTest.Document\\DefaultIcon"), icon);
    EXPECT_EQ(ClassesRoot::ReadDefault(u"FrameworkTest.Document\\shell\\open\\command"), open);
}

TEST_F(DocumentTypeTest, AnExtensionOfAnotherProgramStaysWithItUnlessTaken) {
    ClassesRoot::WriteDefault(u".ftd", u"Other.Document");
    RegisterDocumentType("FrameworkTest.Document", "Test document", ".ftd", 129, 1);
    EXPECT_EQ(ClassesRoot::ReadDefault(u".ftd"), u"Other.Document");
    // Without the extension the entry is not made the default, so the list is never created.
    EXPECT_EQ(contentsOf(home / "config/mimeapps.list"), "");

    RegisterDocumentType("FrameworkTest.Document", "Test document", ".ftd", 129, 0);
    EXPECT_EQ(ClassesRoot::ReadDefault(u".ftd"), u"FrameworkTest.Document");
    // Already its own: rewritten without asking.
    RegisterDocumentType("FrameworkTest.Document", "Test document", ".ftd", 129, 1);
    EXPECT_EQ(ClassesRoot::ReadDefault(u".ftd"), u"FrameworkTest.Document");
}

// The desktop runs the program named in the entry, with the document as
// its one argument, wherever the program lies: the Exec line is read by
// GLib's own launcher.
class DesktopEntryCommand : public DocumentTypeTest,
                            public testing::WithParamInterface<const char*> {};

TEST_P(DesktopEntryCommand, StartsTheProgramAtItsPath) {
    // Each parameter becomes a folder name, which puts its special characters into the program's
    // path.
    std::filesystem::path folder = home / GetParam();
    std::filesystem::create_directories(folder);
    std::filesystem::path program = folder / "program";
    {
        QFile script(QString::fromStdString(program.string()));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes its arguments one to a line, next to itself. It writes to a temporary
        // name and renames that at the end, so the file waited for below is complete as soon as it
        // exists.
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments.tmp\"\n"
                     "mv \"$(dirname \"$0\")/arguments.tmp\" \"$(dirname \"$0\")/arguments\"\n");
    }
    // A newly created file is not executable, and the launcher could not start it.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    WriteDesktopAssociation("FrameworkTest.Document", "Test document", ".ftd", program.string(),
                            false);

    // The blank in the name shows whether the document arrives as one argument: split up, it would
    // fill two lines.
    std::string document = (home / "a document.ftd").string();
    QProcess launcher;
    launcher.start(QStringLiteral("gio"),
                   {QStringLiteral("launch"),
                    QString::fromStdString(
                        (home / "data/applications/FrameworkTest.Document.desktop").string()),
                    QString::fromStdString(document)});
    ASSERT_TRUE(launcher.waitForFinished(30000));
    EXPECT_EQ(launcher.exitCode(), 0) << launcher.readAllStandardError().toStdString();
    QElapsedTimer waited;
    waited.start();
    // The launcher may return before the script has finished, so the result is polled for up to 30
    // seconds.
    while (!std::filesystem::exists(folder / "arguments") && waited.elapsed() < 30000)
        QThread::msleep(10);
    EXPECT_EQ(contentsOf(folder / "arguments"), document + "\n");
}

// The blank needs only the quotes; backslash, dollar, double quote and backtick each need escaping
// as well, and the last path combines them all.
INSTANTIATE_TEST_SUITE_P(Paths, DesktopEntryCommand,
                         testing::Values("plain", "with blank", "back\\slash", "dollar$HOME",
                                         "quote\"d", "back`tick`", "all \\ $ \" ` of them"));

// GLib looks for the program before it reads "%%" as '%', so a percent
// sign is checked in the written line: doubled, as no field code.
TEST_F(DocumentTypeTest, DesktopEntryCommandDoublesPercentSigns) {
    WriteDesktopAssociation("FrameworkTest.Document", "Test document", ".ftd",
                            "/opt/per%cent %f/a\\b", false);
    std::string entry = contentsOf(home / "data/applications/FrameworkTest.Document.desktop");
    // The one backslash in the path arrives as four: doubled by the quoting, then doubled again
    // for the string value. The %f at the end stays single because it is the field code for the
    // document.
    EXPECT_NE(entry.find("\nExec=\"/opt/per%%cent %%f/a\\\\\\\\b\" %f\n"), std::string::npos)
        << entry;
}

} // namespace
