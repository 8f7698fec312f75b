// Printing the side-by-side layout to PDF files, read back with poppler's
// tools column by column, and its preview.

#include "editor/document/translatorassistantpreffile.h"
#include "editor/ui/editorcommandids.h"
#include "editor/ui/editorresources.h"
#include "editor/ui/mylocalizedpreviewview.h"
#include "editor/ui/myprintingdialog.h"
#include "editor/ui/viewstesting.h"
#include "framework/uilanguage.h"
#include "platform/testing/dialogdriver.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/viewprinting.h"

#include <QAbstractButton>
#include <QImage>
#include <QPageSize>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Runs a tool to its end, for at most 60 seconds, and returns what it wrote to standard output. A
// timeout or a non-zero exit code is recorded as a failure but does not stop the test, so callers
// still get a string, perhaps an empty one.
QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0)
        << program.toStdString() << " " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Text read back from a PDF is broken into lines where the column wraps, so sentences can be
// compared only once all white space is gone.
QString WithoutSpace(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// One printed page as pdftotext reads it: the left and right halves.
struct PrintedPage {
    QString left;
    QString right;
};

struct PrintedDocument {
    std::vector<PrintedPage> pages;
};

// Takes the page count and size from pdfinfo, then cuts two rectangles out of each page with
// pdftotext. The rectangles are given in pixels at the tool's default of 72 per inch, which makes
// them equal to the points pdfinfo reports.
PrintedDocument ReadPdf(const QString& path) {
    PrintedDocument document;
    const QString info = RunTool(QStringLiteral("pdfinfo"), {path});
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(info);
    // Without both values there is nothing to cut, so the failure is recorded and the caller gets
    // a document with no pages.
    if (!pages.hasMatch() || !size.hasMatch()) {
        ADD_FAILURE() << "pdfinfo: " << info.toStdString();
        return document;
    }
    const int width = int(size.captured(1).toDouble());
    // The fraction is cut off and one added so that the bottom edge stays inside: 419.5 becomes
    // 420.
    const int height = int(size.captured(2).toDouble()) + 1;
    for (int page = 1; page <= pages.captured(1).toInt(); ++page) {
        auto half = [&](int x, int w) {
            return RunTool(QStringLiteral("pdftotext"),
                           {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                            QString::number(page), QStringLiteral("-x"), QString::number(x),
                            QStringLiteral("-y"), QStringLiteral("0"), QStringLiteral("-W"),
                            QString::number(w), QStringLiteral("-H"), QString::number(height), path,
                            QStringLiteral("-")});
        };
        // The right half takes the remainder, so an odd width loses no strip: 297 points split
        // into 148 and 149.
        document.pages.push_back({half(0, width / 2), half(width / 2, width - width / 2)});
    }
    return document;
}

// Prints through the application's shared printer and reads the result from a temporary folder.
// The printer, the header preference and the UI language are all state outside the fixture, so a
// test sets what it depends on and the fixture puts back the page size, the print range and the
// language.
class PrintingTest : public SideBySideTest {
protected:
    void SetUp() override {
        SideBySideTest::SetUp();
        // The preview's keys.
        RegisterEditorResources();
        ASSERT_TRUE(folder.isValid());
        // The same printer serves all the tests here, and some of them change its page size or
        // range, so both are set afresh before each one. A small page makes a few sentences fill
        // several pages.
        QPrinter& printer = AppPrinter();
        printer.setPageSize(QPageSize(QPageSize::A6));
        printer.setPrintRange(QPrinter::AllPages);
    }
    void TearDown() override {
        // Some tests leave the UI language Japanese after their last case; later ones expect
        // English texts such as "Page 1".
        SetUILanguage(kUILanguageEnglish);
        SideBySideTest::TearDown();
    }

    QString PdfPath(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }

    // The value is written through a temporary object and has to outlast it, since the print code
    // looks it up later by itself.
    static void SetHeader(bool on) {
        TranslatorAssistantPrefFile().SetLong("PrintHeaderWhenPrinting", on ? 1 : 0);
    }

    // Sends the command along the source pane's route, as the menu does.
    static bool Send(TranslatorAssistantDoc* document, UINT id) {
        return Pane(document, true).OnCmdMsg(id, CommandCode::Execute, nullptr);
    }

    // The file is read as soon as the command returns, so this relies on the job being finished by
    // then. The output name stays set on the printer until another one replaces it.
    PrintedDocument PrintDirect(TranslatorAssistantDoc* document, const char* name) {
        AppPrinter().setOutputFileName(PdfPath(name));
        EXPECT_TRUE(Send(document, ID_FILE_PRINT_DIRECT));
        return ReadPdf(PdfPath(name));
    }

    // The pages each sentence pair lies on, found in order: its source in
    // the left column and its translation in the right one of the same page.
    static std::vector<int> PagesOfSentences(TranslatorAssistantDoc* document,
                                             const PrintedDocument& printed) {
        std::vector<int> found;
        // The search moves forward only. The page is not advanced after a match because the next
        // pair may stand on the same page, so three pairs on one page give 1, 1, 1. A pair printed
        // out of order is not found, and the result is then shorter than the list of sentences;
        // callers check its size or compare the whole list.
        size_t page = 0;
        const std::vector<std::u16string> sources = SourceSentences(document);
        const std::vector<std::u16string> translations = TranslatedSentences(document);
        for (size_t i = 0; i < sources.size() && page < printed.pages.size(); ++i) {
            // A sentence taller than a page is cut at its bottom edge.
            const QString source = WithoutSpace(QString::fromStdU16String(sources[i])).left(40);
            const QString translation =
                WithoutSpace(QString::fromStdU16String(translations[i])).left(20);
            while (page < printed.pages.size() &&
                   !WithoutSpace(printed.pages[page].left).contains(source)) {
                ++page;
            }
            // The source is on none of the remaining pages, so the later ones cannot be placed in
            // order either.
            if (page == printed.pages.size()) {
                break;
            }
            EXPECT_TRUE(WithoutSpace(printed.pages[page].right).contains(translation))
                << "page " << page + 1 << " lacks " << translation.toStdString();
            // An empty string is contained in any text, so an empty source is left out of this
            // check; it would fail otherwise.
            EXPECT_FALSE(!source.isEmpty() &&
                         WithoutSpace(printed.pages[page].right).contains(source))
                << "the source is in the right column: " << source.toStdString();
            found.push_back(int(page) + 1);
        }
        return found;
    }

    QTemporaryDir folder;
};

// The adjective changes with each sentence and the noun after every four, which gives 4 * 6 = 24
// different sentences: number 5, counted from 0, takes adjective 1 and noun 1, "小さい猫が走る。". From
// number 24 on they repeat, so a test that looks sentences up by their text must not ask for more
// than 24.
std::u16string JapaneseSentences(int count) {
    const char16_t* adjectives[] = {u"大きい", u"小さい", u"良い", u"悪い"};
    const char16_t* nouns[] = {u"犬", u"猫", u"鳥", u"魚", u"馬", u"牛"};
    std::u16string text;
    for (int i = 0; i < count; ++i) {
        text += adjectives[i % 4];
        text += nouns[(i / 4) % 6];
        text += u"が走る。";
    }
    return text;
}

TEST_F(PrintingTest, AJapaneseEnglishDocumentPrintsInTwoColumnsPageByPage) {
    TranslatorAssistantDoc* document =
        Open(JapaneseSentences(24), true, "Japanese to English", QSize(640, 300));
    document->SetTitle("Sample");
    // The page checks below count on one pair for each generated sentence.
    ASSERT_EQ(document->GetSentenceDatabase().GetSentenceCount(), 24);
    for (bool header : {true, false}) {
        SCOPED_TRACE(header ? "with the header" : "without the header");
        SetHeader(header);
        const PrintedDocument printed = PrintDirect(document, header ? "header.pdf" : "plain.pdf");
        // At least two pages are needed for the checks of page breaks to mean anything.
        ASSERT_GE(printed.pages.size(), 2u);
        const std::vector<int> pages = PagesOfSentences(document, printed);
        ASSERT_EQ(pages.size(), 24u) << "every pair is printed once, in order";
        // Starting on page 1, ending on the last page and moving on by at most one page at a time
        // together show that each page holds the start of some pair.
        EXPECT_EQ(pages.front(), 1);
        EXPECT_EQ(size_t(pages.back()), printed.pages.size()) << "no page is left empty";
        for (size_t i = 1; i < pages.size(); ++i) {
            EXPECT_LE(pages[i] - pages[i - 1], 1) << "sentence " << i;
        }
        for (size_t page = 0; page < printed.pages.size(); ++page) {
            const QString number = QStringLiteral("Page %1").arg(page + 1);
            // The header puts the page number on the right and the title on the left, so both must
            // appear when it is on and both must be missing when it is off.
            EXPECT_EQ(printed.pages[page].right.contains(number), header) << page + 1;
            EXPECT_EQ(printed.pages[page].left.contains(QStringLiteral("Sample")), header)
                << printed.pages[page].left.toStdString();
        }
    }
}

// The header is on, so the comparison covers the page numbers as well: the first page of the part
// must still say "Page 2".
TEST_F(PrintingTest, APageRangePrintsThosePagesAsTheyAreInTheWholeDocument) {
    SetHeader(true);
    TranslatorAssistantDoc* document =
        Open(JapaneseSentences(40), true, "Japanese to English", QSize(640, 300));
    const PrintedDocument whole = PrintDirect(document, "whole.pdf");
    ASSERT_GE(whole.pages.size(), 3u);
    // The range is narrowed after the whole document has been printed; the fixture widens it again
    // for the next test.
    AppPrinter().setPrintRange(QPrinter::PageRange);
    AppPrinter().setFromTo(2, 3);
    const PrintedDocument part = PrintDirect(document, "part.pdf");
    ASSERT_EQ(part.pages.size(), 2u);
    // Pages 2 and 3 are at indexes 1 and 2 of the whole document and at 0 and 1 of the part, hence
    // the offset of one.
    for (size_t page = 0; page < 2; ++page) {
        EXPECT_EQ(WithoutSpace(part.pages[page].left), WithoutSpace(whole.pages[page + 1].left));
        EXPECT_EQ(WithoutSpace(part.pages[page].right), WithoutSpace(whole.pages[page + 1].right));
    }
}

// The print command does not return until the job has ended, so Cancel has to be clicked from
// inside the event loop that the job itself runs.
TEST_F(PrintingTest, CancelInTheProgressDialogStopsTheJobAndLeavesNoFile) {
    TranslatorAssistantDoc* document =
        Open(JapaneseSentences(24), true, "Japanese to English", QSize(640, 300));
    AppPrinter().setOutputFileName(PdfPath("cancelled.pdf"));
    QWidget* window = Layout(document).window();
    // Both flags are set by the timer's function through references. They tell a job that was
    // cancelled from one whose dialog was never found.
    bool windowWaited = false;
    bool cancelled = false;
    // Runs once the job shows its dialog and lets events through.
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dialog = dynamic_cast<MyPrintingDialog*>(top);
            if (dialog == nullptr || !dialog->isVisible()) {
                continue;
            }
            // While the job runs, the document's window must be disabled, so that the user cannot
            // change the document under it.
            windowWaited = !window->isEnabled();
            auto* cancel = qobject_cast<QAbstractButton*>(dialog->GetDlgItem(IDCANCEL));
            if (cancel != nullptr && cancel->isEnabled()) {
                cancel->click();
                cancelled = true;
            }
        }
    });
    // A cancelled job still counts as a handled command, so the result is true.
    EXPECT_TRUE(Send(document, ID_FILE_PRINT_DIRECT));
    EXPECT_TRUE(windowWaited);
    EXPECT_TRUE(cancelled);
    // The window must come back to life after a cancelled job too.
    EXPECT_TRUE(window->isEnabled());
    EXPECT_FALSE(QFile::exists(PdfPath("cancelled.pdf")));
}

// Each case lists the page expected for each pair. The last number is also the page count, which
// shows that the tall sentence takes a single page and is not carried over to another: {1, 2, 3}
// means three pages in all.
TEST_F(PrintingTest, PagesHoldWhatFitsAndASentenceTooTallForAPageStandsAlone) {
    SetHeader(true);
    std::u16string tall = u"This sentence goes on";
    // With 150 repeats the sentence has over a thousand characters, more than half the width of an
    // A6 page can hold from top to bottom.
    for (int i = 0; i < 150; ++i) {
        tall += u" and on";
    }
    tall += u". ";
    struct Case {
        const char* name;
        std::u16string source;
        std::vector<int> pages;
    };
    const Case cases[] = {
        {"one short page", u"Good dog. Bad cat. Good bird.", {1, 1, 1}},
        {"a tall sentence between short ones", u"Good dog. " + tall + u"Bad cat.", {1, 2, 3}},
        {"a tall sentence first", tall + u"Good dog.", {1, 2}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TranslatorAssistantDoc* document = Open(test.source, true, "English to Japanese");
        // The tall text must come through as one sentence, or the expected pages would not line up
        // with the pairs.
        ASSERT_EQ(size_t(document->GetSentenceDatabase().GetSentenceCount()), test.pages.size());
        const PrintedDocument printed = PrintDirect(document, "pages.pdf");
        EXPECT_EQ(printed.pages.size(), size_t(test.pages.back()));
        EXPECT_EQ(PagesOfSentences(document, printed), test.pages);
        // The next case opens a document of its own and prints to the same file name.
        CloseAll();
    }
}

// The top of the highest word on the first page (of the highest `only`
// when given), in points from the top of the page.
double TopOfText(const QString& pdf, const QString& only = {}) {
    const QString boxes =
        RunTool(QStringLiteral("pdftotext"),
                {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                 QStringLiteral("1"), QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // Larger than any position on a page, so the first match replaces it; it is also what comes
    // back when no word matches.
    double top = 1e9;
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\"[^>]*>([^<]*)</word>"));
    for (auto match = word.globalMatch(boxes); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        // The tool lists single words, so `only` has to be one whole word, such as "Good", and not
        // a phrase.
        if (only.isEmpty() || found.captured(2) == only) {
            top = std::min(top, found.captured(1).toDouble());
        }
    }
    return top;
}

TEST_F(PrintingTest, TheTextStartsHalfAnInchBelowThePrintableAreaOrBelowTheHeader) {
    TranslatorAssistantDoc* document =
        Open(u"Good dog. Bad cat. Good bird.", true, "English to Japanese");
    // The distances are measured from the printer's own printable area, so the test holds whatever
    // margin the printer has.
    const double printable = AppPrinter().pageLayout().paintRectPoints().top();
    SetHeader(false);
    PrintDirect(document, "plain.pdf");
    const double plain = TopOfText(PdfPath("plain.pdf"));
    // Half an inch is 36 points, at 72 to the inch.
    EXPECT_NEAR(plain, printable + 36, 3);
    // The sentence's first word must be the highest text on the page, which shows that nothing is
    // printed above it when the header is off.
    EXPECT_NEAR(TopOfText(PdfPath("plain.pdf"), QStringLiteral("Good")), plain, 0.5);
    SetHeader(true);
    PrintDirect(document, "header.pdf");
    // With the header on, the highest words are the header's, and they start at the top of the
    // printable area without the half inch.
    EXPECT_NEAR(TopOfText(PdfPath("header.pdf")), printable, 3) << "the header's words";
    EXPECT_GT(TopOfText(PdfPath("header.pdf"), QStringLiteral("Good")), plain + 12)
        << "the sentences come below the header";
}

// On a page this low a layout that waited for enough room would never place a pair. Taking at
// least one pair per page keeps it moving, so three pairs give three pages.
TEST_F(PrintingTest, APageWithoutRoomUnderItsHeaderStillTakesOneSentence) {
    SetHeader(true);
    // 30 millimetres are about 85 points, from which the margin and the header still have to come
    // off.
    AppPrinter().setPageSize(QPageSize(QSizeF(30, 30), QPageSize::Millimeter));
    TranslatorAssistantDoc* document =
        Open(u"Good dog. Bad cat. Good bird.", true, "English to Japanese");
    EXPECT_EQ(PrintDirect(document, "tiny.pdf").pages.size(), 3u);
}

// Rows of a page picture that are grey across most of a width, and columns
// grey down most of a height: the rules between pairs and the middle line.
struct GreyRules {
    int rows = 0;
    int columns = 0;
};

// Counts lines by the share of grey pixels in a row or a column. Text is no danger to the count,
// since its pixels do not fill more than half of a row or column with middle grey.
GreyRules FindGreyRules(const QImage& page) {
    auto grey = [&](int x, int y) {
        const int value = qGray(page.pixel(x, y));
        // Both limits are left out: 90 and darker counts as black ink, 200 and lighter as paper.
        return value > 90 && value < 200;
    };
    GreyRules rules;
    bool previous = false;
    for (int y = 0; y < page.height(); ++y) {
        // The header's line reaches into the margin; the rules do not.
        if (qGray(page.pixel(page.width() / 20, y)) < 200) {
            previous = false;
            continue;
        }
        int count = 0;
        for (int x = 0; x < page.width(); ++x) {
            count += grey(x, y) ? 1 : 0;
        }
        const bool rule = count > page.width() / 2;
        // Only the first row of a run counts, so a rule two or three pixels thick is still one
        // rule.
        rules.rows += rule && !previous ? 1 : 0;
        previous = rule;
    }
    // The last row must not carry over into the first column.
    previous = false;
    for (int x = 0; x < page.width(); ++x) {
        int count = 0;
        for (int y = 0; y < page.height(); ++y) {
            count += grey(x, y) ? 1 : 0;
        }
        const bool rule = count > page.height() / 2;
        rules.columns += rule && !previous ? 1 : 0;
        previous = rule;
    }
    return rules;
}

TEST_F(PrintingTest, GreyRulesSeparatePairsButNotAfterTheLastAndAnEmptyDocumentGetsOnePage) {
    // Rules stand between pairs, so three pairs have two and an empty document none. The middle
    // line is drawn in both cases.
    struct Case {
        const char* name;
        std::u16string source;
        int rules;
        const char* picture;
    };
    const Case cases[] = {
        {"three sentences", u"Good dog. Bad cat. Good bird.", 2, "editor_printed_page"},
        {"no text", u"", 0, "editor_printed_empty_page"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SetHeader(true);
        TranslatorAssistantDoc* document = Open(test.source, true, "English to Japanese");
        document->SetTitle("Rules");
        const PrintedDocument printed = PrintDirect(document, "rules.pdf");
        ASSERT_EQ(printed.pages.size(), 1u);
        if (test.source.empty()) {
            // An empty document still prints its header: the title from the left half, then the
            // page number from the right.
            EXPECT_EQ(WithoutSpace(printed.pages[0].left + printed.pages[0].right),
                      QStringLiteral("RulesPage1"));
        }
        const QString picture = QString::fromUtf8(SCREENSHOT_DIR) + "/" + test.picture;
        // With -singlefile the tool adds just ".png" to the name and no page number, which is why
        // the picture can be loaded by that name below.
        RunTool(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
                 QStringLiteral("-singlefile"), PdfPath("rules.pdf"), picture});
        const GreyRules rules = FindGreyRules(QImage(picture + ".png"));
        EXPECT_EQ(rules.rows, test.rules);
        EXPECT_EQ(rules.columns, 1) << "the middle line";
        // The document is closed before the next case prints over the same PDF file.
        CloseAll();
    }
}

// The three parts differ in how the job ends: printed, given up in the dialog, or unable to start.
// The command returns true in all three, so the outcome is read from the file or the message.
TEST_F(PrintingTest, ThePrintDialogPrintsOrCancelsAndAJobThatCannotStartIsReported) {
    TranslatorAssistantDoc* document = Open(u"Good dog. Bad cat.", true, "English to Japanese");
    {
        SCOPED_TRACE("printed from the dialog");
        AppPrinter().setOutputFileName(PdfPath("dialog.pdf"));
        DialogDriver dialogs;
        // The answer accepts the print dialog, and the job then goes to the file name already set
        // on the printer.
        dialogs.Answer({IDOK, {}, {}, [](QDialog& dialog) { dialog.accept(); }});
        EXPECT_TRUE(Send(document, ID_FILE_PRINT));
        EXPECT_EQ(dialogs.Seen().size(), 1u);
        EXPECT_EQ(PagesOfSentences(document, ReadPdf(PdfPath("dialog.pdf"))),
                  (std::vector<int>{1, 1}));
    }
    {
        SCOPED_TRACE("cancelled in the dialog");
        AppPrinter().setOutputFileName(PdfPath("cancelled.pdf"));
        // No answer is prepared here, and the dialog must end without a job: it is seen once and
        // no file appears.
        DialogDriver dialogs;
        EXPECT_TRUE(Send(document, ID_FILE_PRINT));
        EXPECT_EQ(dialogs.Seen().size(), 1u);
        EXPECT_FALSE(QFile::exists(PdfPath("cancelled.pdf")));
    }
    for (LONG language : {kUILanguageEnglish, kUILanguageJapanese}) {
        SCOPED_TRACE(language);
        SetUILanguage(language);
        // The folder "missing" does not exist, so the printer cannot create its file and the job
        // fails at the start.
        AppPrinter().setOutputFileName(folder.filePath(QStringLiteral("missing/job.pdf")));
        DialogDriver dialogs;
        dialogs.Answer({IDOK});
        EXPECT_TRUE(Send(document, ID_FILE_PRINT_DIRECT));
        // The message is read by index below, so the test must stop here if no box was shown.
        ASSERT_EQ(dialogs.Seen().size(), 1u);
        EXPECT_EQ(dialogs.Seen()[0].texts.at(kMessageBoxTextId),
                  language == kUILanguageJapanese
                      ? QString::fromUtf8("印刷ジョブを開始できませんでした。")
                      : QStringLiteral("Could not start print job."));
    }
}

// The port is given in all four cases, so those with a file also show that the file takes its
// place.
TEST_F(PrintingTest, TheProgressDialogSaysWhereTheJobGoesInTheUILanguage) {
    struct Case {
        LONG language;
        const char* port;
        const char* file;
        const char* line;
        const char* page;
    };
    const Case cases[] = {
        {kUILanguageEnglish, "lp0", "", "on lp0", "Page 3"},
        {kUILanguageEnglish, "lp0", "/tmp/out.pdf", "to /tmp/out.pdf", "Page 3"},
        {kUILanguageJapanese, "lp0", "", "lp0 を使用", "3 ページ"},
        {kUILanguageJapanese, "lp0", "/tmp/out.pdf", "/tmp/out.pdf へ", "3 ページ"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.line);
        SetUILanguage(test.language);
        EXPECT_EQ(
            MyPrintingDialog::PortLine(QString::fromUtf8(test.port), QString::fromUtf8(test.file)),
            QString::fromUtf8(test.line));
        // A new dialog is made for each case because the template's language is fixed in the
        // constructor.
        MyPrintingDialog dialog(nullptr);
        dialog.Create(QStringLiteral("Title"), QStringLiteral("Printer"),
                      QString::fromUtf8(test.line));
        // The page control is built by Create, so a page can be set only after it.
        dialog.SetPage(3);
        EXPECT_EQ(GetWindowText(dialog.GetDlgItem(MyPrintingDialog::IDC_PAGE)),
                  QString::fromUtf8(test.page));
        EXPECT_EQ(GetWindowText(dialog.GetDlgItem(MyPrintingDialog::IDC_PORT)),
                  QString::fromUtf8(test.line));
    }
}

TEST_F(PrintingTest, ThePreviewOpensPagesAndCloses) {
    SetHeader(true);
    TranslatorAssistantDoc* document =
        Open(JapaneseSentences(40), true, "Japanese to English", QSize(640, 300));
    // The printed page count serves as the expected count for the preview, which ties the two
    // layouts together.
    const size_t printedPages = PrintDirect(document, "preview.pdf").pages.size();
    // Three pages are the least that let the preview show pages 2 and 3 side by side.
    ASSERT_GE(printedPages, 3u);
    struct Case {
        LONG language;
        const char* twoPages;
        const char* onePage;
        const char* page2;
        const char* pages23;
    };
    const Case cases[] = {
        {kUILanguageEnglish, "&Two Page", "&One Page", "Page 2", "Pages 2-3"},
        {kUILanguageJapanese, "２頁表示(&T)", "１頁表示(&O)", "2 ページ", "2-3 ページ"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.language);
        SetUILanguage(test.language);
        ASSERT_TRUE(Send(document, ID_FILE_PRINT_PREVIEW));
        // This pointer becomes null by itself when the preview is destroyed, which is how the test
        // sees that it has closed.
        QPointer<MyLocalizedPreviewView> preview;
        for (QWidget* child : Layout(document).findChildren<QWidget*>()) {
            // The preview class declares no Q_OBJECT of its own, so a dynamic_cast is needed to
            // tell it from its base class.
            if (auto* found = dynamic_cast<MyLocalizedPreviewView*>(child)) {
                preview = found;
            }
        }
        ASSERT_TRUE(preview);
        EXPECT_TRUE(preview->isVisible());
        EXPECT_EQ(size_t(preview->GetPageCount()), printedPages);
        EXPECT_EQ(preview->GetCurrentPage(), 1);
        auto button = [&](UINT id) {
            return qobject_cast<QAbstractButton*>(preview->GetToolBarButton(id));
        };
        ASSERT_NE(button(PrintPreviewView::ID_PREVIEW_NUMPAGE), nullptr);
        // The preview opens with one page, so the button offers two; after the click further down
        // it offers one.
        EXPECT_EQ(button(PrintPreviewView::ID_PREVIEW_NUMPAGE)->text(),
                  QString::fromUtf8(test.twoPages));
        // There is nothing before page 1, so going back must be disabled until the preview has
        // moved on.
        EXPECT_FALSE(button(PrintPreviewView::ID_PREVIEW_PREV)->isEnabled());
        button(PrintPreviewView::ID_PREVIEW_NEXT)->click();
        EXPECT_EQ(preview->GetCurrentPage(), 2);
        EXPECT_EQ(preview->GetPageDescription(), QString::fromUtf8(test.page2));
        EXPECT_TRUE(button(PrintPreviewView::ID_PREVIEW_PREV)->isEnabled());
        // Switching keeps the current page as the left one: from page 2 the view shows pages 2 and
        // 3.
        button(PrintPreviewView::ID_PREVIEW_NUMPAGE)->click();
        EXPECT_TRUE(preview->IsTwoPage());
        EXPECT_EQ(button(PrintPreviewView::ID_PREVIEW_NUMPAGE)->text(),
                  QString::fromUtf8(test.onePage));
        EXPECT_EQ(preview->GetPageDescription(), QString::fromUtf8(test.pages23));
        if (test.language == kUILanguageEnglish) {
            preview->GetPreviewWidget()->grab().save(QString::fromUtf8(SCREENSHOT_DIR) +
                                                     "/editor_print_preview.png");
        }
        // Page Up goes back; Escape closes.
        QApplication::setActiveWindow(preview);
        // Two pages are still shown here, yet the key goes back by one page, from 2 to 1.
        QTest::keyClick(preview, Qt::Key_PageUp);
        EXPECT_EQ(preview->GetCurrentPage(), 1);
        QTest::keyClick(preview, Qt::Key_Escape);
        // The preview need not be gone when the key press returns, so events run until its pointer
        // is null.
        EXPECT_TRUE(RunEventsUntil([&] { return preview.isNull(); }));
    }
    // Closing the document closes its preview.
    ASSERT_TRUE(Send(document, ID_FILE_PRINT_PREVIEW));
    QPointer<QWidget> preview;
    for (QWidget* child : Layout(document).findChildren<QWidget*>()) {
        if (dynamic_cast<MyLocalizedPreviewView*>(child) != nullptr) {
            preview = child;
        }
    }
    ASSERT_TRUE(preview);
    CloseAll();
    // No further events are run here: the preview must be gone by the time CloseAll returns.
    EXPECT_TRUE(preview.isNull());
}

// No answer is prepared for the dialog, so the set-up is expected to report false after showing
// exactly one.
TEST_F(PrintingTest, PrintSetupShowsThePageSetUpOfTheApplicationsPrinter) {
    DialogDriver dialogs;
    EXPECT_FALSE(OnFilePrintSetup(nullptr));
    EXPECT_EQ(dialogs.Seen().size(), 1u);
}

} // namespace
