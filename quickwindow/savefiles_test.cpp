// The quick translation window's two texts saved as a web page or as
// UTF-16 text, byte for byte.

#include "framework/apptesting.h"
#include "platform/testing/dialogdriver.h"
#include "platform/testing/tempdir.h"
#include "platform/ui/dialogcontrols.h"
#include "platform/ui/messagebox.h"
#include "quickwindow/bilingualfiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Binary mode keeps the line ends as they were written. A file that cannot be opened reads as an
// empty string.
std::string contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The last line gets its CR LF too, so an expected page must end with one.
std::string lines(std::initializer_list<const char*> each) {
    std::string text;
    for (const char* line : each) {
        text += line;
        text += "\r\n";
    }
    return text;
}

class SaveFilesTest : public testing::Test {
protected:
    // Only names a place in the test's folder and creates nothing there.
    std::string path(const char* name) { return (folder_.path() / name).string(); }
    TempDir folder_{"quick-save"};
};

// Side by side means one table row with two cells of 50%. The left font has a name, whose quotes
// must become &quot; inside the attribute, while the empty right font must produce no font element
// at all. A line end in the text becomes <br> without starting a new line in the file.
TEST_F(SaveFilesTest, WebPageSideBySideEscapedWithFonts) {
    const std::string file = path("pair.htm");
    WriteBilingualHtml(file, u"a < b & c\nnext", u"訳\n次", "Face \"A\"", "", true);
    EXPECT_EQ(contents(file),
              lines({"<html>",
                     "<head>",
                     "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">",
                     "<title>Varnel Ryx Snapra</title>",
                     "</head>",
                     "<body>",
                     "<table border=\"1\" width=\"100%\" height=\"0\">",
                     "  <tr>",
                     "    <td width=\"50%\" valign=\"top\">",
                     "    <font face=\"Face &quot;A&quot;\">",
                     "    a &lt; b &amp; c<br>next",
                     "    </font>",
                     "    </td>",
                     "    <td width=\"50%\" valign=\"top\">",
                     "    訳<br>次",
                     "    </td>",
                     "  </tr>",
                     "</table>",
                     "</body>",
                     "</html>"}));
}

// Stacked means one row for each text. An empty text still writes its line, which then holds only
// the four spaces of indentation.
TEST_F(SaveFilesTest, WebPageOneAboveTheOtherWithEmptyTexts) {
    const std::string file = path("stacked.html");
    WriteBilingualHtml(file, u"", u"", "", "", false);
    EXPECT_EQ(contents(file),
              lines({"<html>",
                     "<head>",
                     "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">",
                     "<title>Varnel Ryx Snapra</title>",
                     "</head>",
                     "<body>",
                     "<table border=\"1\" width=\"100%\" height=\"0\">",
                     "  <tr>",
                     "    <td width=\"100%\" height=\"0\">",
                     "    ",
                     "    </td>",
                     "  </tr>",
                     "  <tr>",
                     "    <td width=\"100%\" height=\"0\">",
                     "    ",
                     "    </td>",
                     "  </tr>",
                     "</table>",
                     "</body>",
                     "</html>"}));
}

// The two texts are separated by an empty line, that is by two CR LF pairs, which are written even
// when both texts are empty: 2 bytes of mark plus 4 units of 2 bytes make 10.
TEST_F(SaveFilesTest, UnicodeTextWithCrLfLineEnds) {
    const std::string empty = path("empty.txt");
    WriteBilingualUnicodeText(empty, u"", u"");
    EXPECT_EQ(contents(empty), std::string("\xFF\xFE\r\0\n\0\r\0\n\0", 10));
    const std::string file = path("pair.txt");
    // The LF after "a" gains a CR, but the CR LF after "b" must not be doubled. The count is 2
    // bytes of mark, 14 for the 7 units of the first text, 8 for the separator and 2 for the last
    // character, 26 in all.
    WriteBilingualUnicodeText(file, u"a\nb\r\nc", u"訳");
    EXPECT_EQ(contents(file), std::string("\xFF\xFE"
                                          "a\0\r\0\n\0b\0\r\0\n\0c\0"
                                          "\r\0\n\0\r\0\n\0"
                                          "\x33\x8A",
                                          26));
}

TEST_F(SaveFilesTest, AFailedWriteIsReportedAndLeavesNoFile) {
    DialogDriver driver;
    // The answer has to be ready before the write, because the message box opens inside that call
    // and waits for a button.
    driver.Answer({IDOK});
    // The folder is never created, so the file cannot be opened for writing.
    const std::string file = path("missing-folder/pair.txt");
    WriteBilingualUnicodeText(file, u"a", u"b");
    ASSERT_EQ(driver.Seen().size(), 1u);
    EXPECT_EQ(driver.Seen()[0].caption, "Varnel Ryx Snapra");
    EXPECT_EQ(driver.Seen()[0].texts.at(kMessageBoxTextId), "Write Error.");
    EXPECT_FALSE(std::filesystem::exists(file));
}

// Only the ending of the file name itself decides: ".html.txt" is no web page, and neither is a
// file without an extension in a folder called "x.htm".
TEST(WebPagePathTest, HtmAndHtmlInAnyCase) {
    struct Case {
        const char* path;
        bool page;
    };
    for (const Case& c :
         {Case{"/x/a.htm", true}, Case{"/x/a.HTML", true}, Case{"/x/a.HtM", true},
          Case{"/x/a.html.txt", false}, Case{"/x/a", false}, Case{"/x.htm/a", false}})
        EXPECT_EQ(IsWebPagePath(c.path), c.page) << c.path;
}

} // namespace
