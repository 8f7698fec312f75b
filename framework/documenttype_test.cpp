#include "framework/desktopassociation.h"
#include "framework/documenttype.h"
#include "platform/com/classesroot.h"
#include "platform/testing/tempdir.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstdlib>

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
