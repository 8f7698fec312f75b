#include "framework/desktopassociation.h"
#include "framework/documenttype.h"
#include "platform/com/classesroot.h"
#include "platform/testing/tempdir.h"

#include <gtest/gtest.h>

#include <QFile>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

std::string contentsOf(const std::filesystem::path& path) {
    QFile file(QString::fromStdString(path.string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// The desktop's files go to folders of the test's own.
class DocumentTypeTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ClassesRoot::DeleteTree(u".ftd");
    }

    TempDir home;
};

TEST_F(DocumentTypeTest, WritesTheProgIdTheExtensionAndTheDesktopEntry) {
    RegisterDocumentType("FrameworkTest.Document", "Test document", ".ftd", 129, 0);
    EXPECT_EQ(ClassesRoot::ReadDefault(u"FrameworkTest.Document"), u"Test document");
    auto icon = ClassesRoot::ReadDefault(u"FrameworkTest.Document\\DefaultIcon");
    ASSERT_TRUE(icon);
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
    EXPECT_NE(
        contentsOf(home / "config/mimeapps.list").find(mime + "=FrameworkTest.Document.desktop"),
        std::string::npos);
}

TEST_F(DocumentTypeTest, RegisteringAgainLeavesTheDesktopsFilesAlone) {
    RegisterDocumentType("FrameworkTest.Document", "Test document", ".ftd", 129, 0);
    const std::vector<std::filesystem::path> files = {
        home / "data/mime/packages/FrameworkTest.Document.xml",
        home / "data/applications/FrameworkTest.Document.desktop",
        home / "data/mime/mime.cache"};
    std::vector<std::filesystem::file_time_type> written;
    for (const auto& file : files) {
        if (!std::filesystem::exists(file))
            continue;
        const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
        std::filesystem::last_write_time(file, old);
        written.push_back(std::filesystem::last_write_time(file));
    }
    ASSERT_GE(written.size(), 2u);
    RegisterDocumentType("FrameworkTest.Document", "Test document", ".ftd", 129, 0);
    for (size_t i = 0; i < written.size(); ++i)
        EXPECT_EQ(std::filesystem::last_write_time(files[i]), written[i]) << files[i];

    // A changed name is written, and the database follows.
    RegisterDocumentType("FrameworkTest.Document", "Renamed document", ".ftd", 129, 0);
    EXPECT_NE(std::filesystem::last_write_time(files[0]), written[0]);
    EXPECT_NE(contentsOf(files[0]).find("Renamed document"), std::string::npos);
}

TEST_F(DocumentTypeTest, AnExtensionOfAnotherProgramStaysWithItUnlessTaken) {
    ClassesRoot::WriteDefault(u".ftd", u"Other.Document");
    RegisterDocumentType("FrameworkTest.Document", "Test document", ".ftd", 129, 1);
    EXPECT_EQ(ClassesRoot::ReadDefault(u".ftd"), u"Other.Document");
    EXPECT_EQ(contentsOf(home / "config/mimeapps.list"), "");

    RegisterDocumentType("FrameworkTest.Document", "Test document", ".ftd", 129, 0);
    EXPECT_EQ(ClassesRoot::ReadDefault(u".ftd"), u"FrameworkTest.Document");
    // Already its own: rewritten without asking.
    RegisterDocumentType("FrameworkTest.Document", "Test document", ".ftd", 129, 1);
    EXPECT_EQ(ClassesRoot::ReadDefault(u".ftd"), u"FrameworkTest.Document");
}

} // namespace
