/*
 * Exercises the sentence pair exports from end to end: a test loads sentences into a database,
 * exports them to a scratch folder or a callback, and checks the resulting bytes or the parsed
 * page. Expected texts are written out already flattened, so the same cases also cover the
 * trimming and escaping done on the way. The last test turns to failures, where the HTML export
 * reports to the user and the text export throws.
 */
#include "editor/document/sentencepairexport.h"

#include "editor/document/exportedpage.h"
#include "editor/document/sentencedatabase_testing.h"
#include "framework/apptesting.h"
#include "platform/testing/dialogdriver.h"
#include "platform/testing/iconvconverter.h"
#include "platform/testing/tempdir.h"
#include "platform/ui/dialogcontrols.h"
#include "platform/ui/documentexceptions.h"
#include "platform/ui/messagebox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

// Binary mode keeps CR LF and the byte order mark as written, so tests can compare exact bytes. A
// file that cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Each test gets its own folder and database, so files and sentences never carry over between
// tests.
class SentencePairExport : public testing::Test {
protected:
    TempDir folder;
    SentenceDatabase database;
};

TEST(FlattenSentenceText, DropsEndingLineFeedsAndMakesInnerBreaksSpaces) {
    struct Case {
        const char* name;
        std::u16string text;
        std::u16string flat;
    };
    // Only line feeds are dropped at the end: "Good\r\ndog.\r\n" loses its last LF, its inner LF
    // becomes a space, and both CRs remain.
    const Case cases[] = {
        {"Plain", u"Good dog.", u"Good dog."},
        {"EndingLineFeeds", u"Good dog.\n\n\n", u"Good dog."},
        {"InnerLineFeedAndTab", u"Good\ndog.\tBad cat.", u"Good dog. Bad cat."},
        {"CarriageReturnsStay", u"Good\r\ndog.\r\n", u"Good\r dog.\r"},
        {"OnlyLineFeeds", u"\n\n", u""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(FlattenSentenceText(test.text), test.flat);
    }
}

TEST_F(SentencePairExport, TheHTMLTableHoldsTheDocumentsTextsEscaped) {
    // The first source starts with a line feed and two blanks, which must both go; the last
    // translation is empty, and its row must still have two cells.
    Load(database, {{u"\n  Fish & <chips> \"now\".\n", u"魚と「チップス」。\n"},
                    {u"Two\nlines.", u"二\t行。"},
                    {u"It's 'quoted'.", u""}});
    struct Case {
        const char* name;
        std::string sourceFace;
        std::string targetFace;
        std::vector<std::string> faces;
    };
    const Case cases[] = {
        {"BothFaces", "Sans \"Bold\"", "IPAGothic", {"Sans \"Bold\"", "IPAGothic"}},
        {"NoSourceFace", "", "IPAGothic", {"IPAGothic"}},
        {"NoFaces", "", "", {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Every case writes to the same path, so the second and third exports must also replace an
        // existing file.
        const std::filesystem::path path = folder / "pairs.htm";
        ExportSentencePairs(database, path.string(), true, test.sourceFace, test.targetFace);
        const std::string html = ReadFile(path);
        EXPECT_NE(html.find("<meta http-equiv=\"Content-Type\" content=\"text/html; "
                            "charset=utf-8\">\r\n"),
                  std::string::npos);
        const ExportedPage page = ParseExportedPage(html);
        EXPECT_EQ(page.title, "Twin Test");
        EXPECT_EQ(page.rows, (std::vector<std::vector<std::string>>{
                                 {"Fish & <chips> \"now\".", "魚と「チップス」。"},
                                 {"Two lines.", "二 行。"},
                                 {"It's 'quoted'.", ""}}));
        // The faces are expected once per row: three rows with two faces give six entries, with
        // one face three, and with none an empty list.
        std::vector<std::string> faces;
        for (size_t row = 0; row < page.rows.size(); ++row)
            faces.insert(faces.end(), test.faces.begin(), test.faces.end());
        EXPECT_EQ(page.fontFaces, faces);
        EXPECT_EQ(page.lineBreaks, 0);
    }
}

TEST_F(SentencePairExport, NoPairsGiveTheFramesOnly) {
    const std::filesystem::path html = folder / "none.htm";
    // Faces are passed here, yet none may show up, since there is no row to carry them.
    WriteSentencePairsAsHTML(html.string(), {}, "Face", "Face");
    EXPECT_EQ(ReadFile(html),
              "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
              "charset=utf-8\">\r\n<title>Twin Test</title>\r\n</head>\r\n<body>\r\n<table "
              "border=\"1\" width=\"100%\" height=\"0\">\r\n</table>\r\n</body>\r\n</html>\r\n");
    const std::filesystem::path text = folder / "none.txt";
    WriteSentencePairsAsUnicodeText(text.string(), {});
    EXPECT_EQ(ReadFile(text), "\xFF\xFE");
}

TEST_F(SentencePairExport, UnicodeTextHasOnePairALine) {
    Load(database, {{u"\tGood dog.\n", u"良い犬。"}, {u"Bad\ncat.", u"悪い\n猫。\n"}});
    const std::filesystem::path path = folder / "pairs.txt";
    ExportSentencePairs(database, path.string(), false, "", "");
    const std::string bytes = ReadFile(path);
    // Stops the test on a missing mark, because substr(2) would throw on a file shorter than two
    // bytes.
    ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(IconvToUtf16("UTF-16LE", bytes.substr(2)),
              u"Good dog.\t良い犬。\r\nBad cat.\t悪い 猫。\r\n");
}

TEST_F(SentencePairExport, TabbedTextGoesThroughTheWriterInTheCodePage) {
    // The TAB inside the second source must become a space, or its line would hold two TABs and no
    // longer split into one pair.
    Load(database, {{u"Good dog.", u"良い犬。"}, {u"Bad\tcat.\n", u"悪い猫。"}});
    std::string written;
    EXPECT_EQ(ExportAsTabbedText(
                  database, [&](std::string_view bytes) { written += bytes; }, 932),
              2);
    EXPECT_EQ(written, IconvFromUtf8("CP932", "Good dog.\t良い犬。\nBad cat.\t悪い猫。\n"));
}

TEST_F(SentencePairExport, AFailedWriteLeavesNoFileBehind) {
    Load(database, {{u"Good dog.", u"良い犬。"}});
    // A folder stands where the file would go: the finished file cannot
    // take its place.
    std::filesystem::create_directory(folder / "taken.htm");
    std::filesystem::create_directory(folder / "taken.txt");
    struct Case {
        const char* name;
        std::filesystem::path path;
    };
    // The paths have no extension: the loop adds .htm or .txt, so "taken" meets one of the two
    // folders made above in either format.
    const Case cases[] = {
        {"MissingFolder", folder / "missing" / "pairs"},
        {"FolderInTheWay", folder / "taken"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A fresh driver for each case keeps the count of dialogs seen at one. The answer is set
        // before the export, which shows its message while it runs.
        DialogDriver dialogs;
        dialogs.Answer({IDOK});
        ExportSentencePairs(database, test.path.string() + ".htm", true, "", "");
        ASSERT_EQ(dialogs.Seen().size(), 1u);
        EXPECT_EQ(dialogs.Seen()[0].texts.at(kMessageBoxTextId), "Write Error.");
        EXPECT_THROW(ExportSentencePairs(database, test.path.string() + ".txt", false, "", ""),
                     PlatformFileException);
        std::vector<std::filesystem::path> left;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            left.push_back(entry.path().filename());
        // Directory iteration has no fixed order, so the names are sorted before comparing. Just
        // the two folders may be left: no partial file, and no "missing" folder made on the way.
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::filesystem::path>{"taken.htm", "taken.txt"}));
    }
}

} // namespace
