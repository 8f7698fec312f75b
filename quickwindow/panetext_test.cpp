// What the quick translation window's source pane takes when files or text
// are dropped on it, and how a dropped text file is read.

#include "framework/apptesting.h"
#include "platform/testing/tempdir.h"
#include "quickwindow/panetext.h"
#include "quickwindow/quickwindowtesting.h"

#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <fstream>

namespace {

class PaneTextTest : public QuickWindowTest {
protected:
    // Binary mode keeps CR, LF and zero bytes exactly as given. The stream is a temporary, so the
    // file is flushed and closed before the path is returned to a reader.
    std::string file(const char* name, const std::string& bytes) {
        const std::string path = (folder_.path() / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    TempDir folder_{"quick-drops"};
};

// One drop and the pane it lands on. The paths are only turned into URLs, so the test creates no
// such files.
struct DropCase {
    const char* name;
    std::vector<const char*> files;
    // Null means that the drop carries no text format at all.
    const char* text;
    // True picks the source pane, false the translation pane.
    bool source;
    bool readOnly;
    bool accepted;
};

class DropTest : public PaneTextTest, public testing::WithParamInterface<DropCase> {};

TEST_P(DropTest, OnlyTheEditableSourcePaneTakesTextOrOneTxtFile) {
    const DropCase& c = GetParam();
    QMimeData data;
    QList<QUrl> urls;
    for (const char* name : c.files)
        urls << QUrl::fromLocalFile(QString::fromUtf8(name));
    // Only the formats a case names are set, so "nothing_to_take" offers an empty QMimeData.
    if (!urls.isEmpty())
        data.setUrls(urls);
    if (c.text)
        data.setText(QString::fromUtf8(c.text));
    MainWindowEditView& pane = c.source ? source() : translation();
    pane.SetReadOnly(c.readOnly);
    EXPECT_EQ(pane.AcceptsDrop(data), c.accepted);
}

// NOTES.TXT shows that the extension counts in any letter case. A single text file is taken, yet
// two together are refused, and a read-only source pane refuses even a file of the right kind.
INSTANTIATE_TEST_SUITE_P(
    Cases, DropTest,
    testing::Values(
        DropCase{"one_text_file", {"/tmp/NOTES.TXT"}, nullptr, true, false, true},
        DropCase{"two_files", {"/tmp/a.txt", "/tmp/b.txt"}, nullptr, true, false, false},
        DropCase{"another_kind_of_file", {"/tmp/notes.doc"}, nullptr, true, false, false},
        DropCase{"text", {}, "dragged words", true, false, true},
        DropCase{"on_the_translation_pane", {}, "dragged words", false, true, false},
        DropCase{"on_a_read_only_source_pane", {"/tmp/a.txt"}, nullptr, true, true, false},
        DropCase{"nothing_to_take", {}, nullptr, true, false, false}),
    [](const testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

struct FileCase {
    const char* name;
    std::string bytes;
    std::u16string text;
};

class TextFileTest : public PaneTextTest, public testing::WithParamInterface<FileCase> {};

// The language passed is only a fallback: each case's bytes are settled by a mark, by their UTF-16
// pattern or by being valid UTF-8.
TEST_P(TextFileTest, ReadInItsOwnFormWithLfLineEnds) {
    std::u16string text;
    ASSERT_TRUE(ReadTextFileForPane(file("dropped.txt", GetParam().bytes), "English", text));
    EXPECT_EQ(text, GetParam().text);
}

// Bytes with embedded zeros need an explicit length, or the string would end at the first one: the
// first case is 2 bytes of mark plus 4 units of 2 bytes, so 10. Its last unit, 33 8A, is U+8A33
// with the low byte first. Literals are split after a hex escape where the next letter, such as
// the "c" of "café", would otherwise be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFileTest,
    testing::Values(FileCase{"utf16_with_mark",
                             std::string("\xFF\xFE"
                                         "a\0\r\0\n\0\x33\x8A",
                                         10),
                             u"a\n訳"},
                    FileCase{"utf16_without_mark", std::string("a\0b\0\r\0\n\0c\0", 10), u"ab\nc"},
                    FileCase{"utf8_with_mark",
                             "\xEF\xBB\xBF"
                             "caf\xC3\xA9\r\n",
                             u"café\n"},
                    FileCase{"utf8_without_mark", "\xE8\xA8\xB3\rx", u"訳\nx"},
                    FileCase{"text_after_a_nul_is_kept",
                             std::string(1100, 'a') + std::string("\0tail", 5),
                             std::u16string(1100, u'a') + u"tail"},
                    FileCase{"empty", "", u""}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST_F(PaneTextTest, ADroppedFileReplacesTheSelectionAndCannotBeUndone) {
    type(u"Hello world");
    // Positions 6 to 11 cover "world", so "Hello " must survive and the CR LF of the file must
    // arrive as a single LF.
    source().SetSelection(6, 11);
    ASSERT_TRUE(LoadTextFileIntoPane(file("w.txt", "there\r\n"), source()));
    EXPECT_EQ(PaneGetText(source(), 0, -1), u"Hello there\n");
    EXPECT_FALSE(source().GetUndoHandler().CanUndo());
    // A load counts as new source text, so a translation falls due although nobody typed.
    EXPECT_TRUE(window->IsTranslationPending());
    // The path names a file that was never written; the failed load must leave the text of the
    // earlier one in place.
    EXPECT_FALSE(LoadTextFileIntoPane((folder_.path() / "none.txt").string(), source()));
    EXPECT_EQ(PaneGetText(source(), 0, -1), u"Hello there\n");
}

TEST_F(PaneTextTest, ReadOnlyPanesAreGreyOnScreen) {
    window->show();
    PaneSetText(translation(), u"訳");
    const QImage translationPicture = translation().viewport()->grab().toImage();
    // A point near the top right corner samples the pane's background and not its text.
    EXPECT_EQ(translationPicture.pixelColor(translationPicture.width() - 3, 3),
              QColor(223, 223, 223));
    const QImage sourcePicture = source().viewport()->grab().toImage();
    EXPECT_NE(sourcePicture.pixelColor(sourcePicture.width() - 3, 3), QColor(223, 223, 223));
}

TEST_F(PaneTextTest, PaneTextStopsAtANul) {
    // The length of 5 is needed to get the NUL and what follows it into the string. The pane keeps
    // them all: reading from 0 stops at the NUL, while reading from 3 starts behind it and yields
    // "cd".
    PaneSetText(translation(), std::u16string(u"ab\0cd", 5));
    EXPECT_EQ(PaneGetText(translation(), 0, -1), u"ab");
    EXPECT_EQ(PaneGetText(translation(), 3, 2), u"cd");
    EXPECT_EQ(PaneGetText(translation(), 1, 0), u"");
}

} // namespace
