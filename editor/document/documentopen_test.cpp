// New documents, and text and PDF files opened into documents.

#include "editor/document/cpdfimporter.h"
#include "editor/document/documentcommands.h"
#include "editor/document/documenttesting.h"
#include "editor/document/exportedpage.h"
#include "editor/document/filelanguagechoice.h"
#include "editor/document/selectfilelanguagedialog.h"
#include "framework/alertdlgs.h"
#include "framework/apptesting.h"
#include "framework/localizedtext.h"
#include "platform/pdf/testpdfs.h"
#include "platform/testing/dialogdriver.h"
#include "platform/testing/filepermissionsenforced.h"
#include "platform/testing/iconvconverter.h"
#include "platform/testing/japanesesample.h"
#include "platform/testing/tempdir.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/documentexceptions.h"

#include <QComboBox>
#include <QString>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::u16string Utf16(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toStdU16String();
}

// CR LF becomes one LF and so does a lone CR, while an LF on its own stays: a, CR, LF, b, CR, c
// gives a, LF, b, LF, c. This is the form in which an opened text must reach the document.
std::u16string WithLfLineEnds(std::u16string text) {
    std::u16string out;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] == u'\r') {
            out += u'\n';
            if (at + 1 < text.size() && text[at + 1] == u'\n')
                ++at;
        } else {
            out += text[at];
        }
    }
    return out;
}

// Splits each unit into two bytes and writes no byte order mark; callers put one in front where a
// case needs it. For U+3042 high is 0x30 and low 0x42, so the bytes are 42 30, or 30 42 with
// bigEndian.
std::string Utf16Bytes(const std::u16string& text, bool bigEndian) {
    std::string bytes;
    for (char16_t unit : text) {
        const char high = char(unit >> 8);
        const char low = char(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// Joins the sentences again, so a test can compare the whole text without depending on where the
// sentence ends were found. The result is UTF-8, which a failing comparison can print.
std::string JoinedSource(const std::vector<std::u16string>& sentences) {
    std::u16string text;
    for (const std::u16string& sentence : sentences)
        text += sentence;
    return QString::fromStdU16String(text).toStdString();
}

QString AlertText(const SeenDialog& dialog) {
    auto found = dialog.texts.find(IDC_ALERT_TEXT);
    return found == dialog.texts.end() ? QString() : found->second;
}

class DocumentOpen : public DocumentTest {
protected:
    // FileLanguageChoice gives a reference to one shared value, which a test could leave filled,
    // so it is emptied before and after each test. The library's path is put into the environment
    // before the importer starts, and TearDown ends the importer before taking the path away.
    void SetUp() override {
        DocumentTest::SetUp();
        FileLanguageChoice().clear();
        setenv("QN_PDF_LIBRARY", PDF_LIBRARY, 1);
        StartPdfImporter();
    }
    void TearDown() override {
        EndPdfImporter();
        unsetenv("QN_PDF_LIBRARY");
        FileLanguageChoice().clear();
        DocumentTest::TearDown();
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (folder / name).string();
        // The stream is a temporary that closes at the end of this statement, so the file is
        // written out before its path is handed on. A name used again replaces the earlier file.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    TranslatorAssistantDoc* Open(const std::string& path) {
        return static_cast<TranslatorAssistantDoc*>(docTemplate->OpenDocumentFile(path, false));
    }
    // The user stops typing; the sentence ends are found.
    bool Settle(TranslatorAssistantDoc* document) {
        // The tests' clock is moved on instead of waiting: ten typing pauses are well past the one
        // after which the text counts as finished.
        now += 10 * TranslatorAssistantDoc::kTypingPauseMs;
        return ScanToTheEnd(document);
    }

    TempDir folder;
};

// One way to write the sample text as bytes, with the language put into FileLanguageChoice before
// the open. RoadCases uses the same table for the whole way to the exports.
struct EncodingCase {
    const char* name;
    std::function<std::string(const std::string& utf8)> encode;
    const char* language;
};

void PrintTo(const EncodingCase& c, std::ostream* out) {
    *out << c.name;
}

// The mark is written as its two bytes in front of the units, FF FE with the low byte first and FE
// FF with the high byte first. Without it nothing but the bytes themselves shows that the text is
// UTF-16.
const EncodingCase kEncodings[] = {
    {"ShiftJis", [](const std::string& t) { return IconvFromUtf8("CP932", t); }, "Japanese"},
    {"EucJp", [](const std::string& t) { return IconvFromUtf8("EUC-JP", t); }, "Japanese"},
    {"Iso2022Jp", [](const std::string& t) { return IconvFromUtf8("ISO-2022-JP", t); }, "Japanese"},
    {"Utf8", [](const std::string& t) { return t; }, "Japanese"},
    {"Utf16WithMark", [](const std::string& t) { return "\xFF\xFE" + Utf16Bytes(Utf16(t), false); },
     "Japanese"},
    {"Utf16WithoutMark", [](const std::string& t) { return Utf16Bytes(Utf16(t), false); },
     "Japanese"},
    {"Utf16BigEndianWithMark",
     [](const std::string& t) { return "\xFE\xFF" + Utf16Bytes(Utf16(t), true); }, "Japanese"},
    // The mark decides whatever language was chosen.
    {"Utf16WithMarkChosenAsChinese",
     [](const std::string& t) { return "\xFF\xFE" + Utf16Bytes(Utf16(t), false); }, "Chinese"},
};

class TextEncodings : public DocumentOpen, public testing::WithParamInterface<EncodingCase> {};

TEST_P(TextEncodings, BecomeTheSourceTextWithLfLineEnds) {
    const std::string path = Write("sample.txt", GetParam().encode(kJisSampleText));
    // Set before the open, which uses it up: the choice is empty afterwards, so it cannot decide
    // the language of the next file.
    FileLanguageChoice() = GetParam().language;
    DialogDriver dialogs;
    TranslatorAssistantDoc* document = Open(path);
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(dialogs.Seen().empty()) << "a chosen language asks nothing";
    EXPECT_TRUE(FileLanguageChoice().empty());
    EXPECT_EQ(document->GetCurrentLanguagePair(), std::string(GetParam().language) == "Japanese"
                                                      ? "Japanese to Chinese"
                                                      : "Chinese to Japanese");
    EXPECT_TRUE(document->GetSaveEnginePrefsInFile());
    EXPECT_FALSE(document->IsModified());
    ASSERT_TRUE(Settle(document));
    const std::vector<std::u16string> sentences = SourceSentences(document);
    EXPECT_GT(sentences.size(), 2u);
    EXPECT_EQ(JoinedSource(sentences),
              QString::fromStdU16String(WithLfLineEnds(Utf16(kJisSampleText))).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Detected, TextEncodings, testing::ValuesIn(kEncodings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentOpen, TextWithoutAChosenLanguageAsksForIt) {
    struct Case {
        const char* name;
        // Index in the language list to pick; -1 leaves the list at its own guess, English for
        // this text.
        int item;
        const char* pair;
    };
    // The stand-in translates from English, Japanese, Chinese and Korean;
    // the list starts at the language the text is written in.
    const Case cases[] = {
        {"Untouched", -1, "English to Japanese"}, {"Japanese", 0, "Japanese to Chinese"},
        {"Chinese", 1, "Chinese to Japanese"},    {"English", 2, "English to Japanese"},
        {"Korean", 3, "Korean to Arabic"},
    };
    const std::string path = Write("notes.TXT", "Plain words.\r\nMore words.\r\n");
    // The list keeps its order in both languages of the user interface, so the same item numbers
    // serve for both; only the names change.
    for (LONG language : {kUILanguageEnglish, kUILanguageJapanese}) {
        UILanguageScope scope(language);
        const QStringList offered =
            language == kUILanguageJapanese
                ? QStringList{"日本語", "中国語（簡体字）", "英語", "韓国語"}
                : QStringList{"Japanese", "Simplified Chinese", "English", "Korean"};
        for (const Case& test : cases) {
            SCOPED_TRACE(testing::Message() << test.name << " language " << language);
            DialogDriver dialogs;
            DialogAnswer answer{IDOK};
            answer.screenshot = std::string(SCREENSHOT_DIR) + "/selectfilelanguagedialog.png";
            // Runs while the dialog is open, before IDOK closes it. An ASSERT in here leaves just
            // this lambda, not the test.
            answer.before = [&](QDialog& dialog) {
                auto* combo = qobject_cast<QComboBox*>(
                    GetDlgItem(&dialog, SelectFileLanguageDialog::IDC_LANGUAGE));
                ASSERT_NE(combo, nullptr);
                QStringList items;
                for (int i = 0; i < combo->count(); ++i)
                    items << combo->itemText(i);
                EXPECT_EQ(items, offered);
                if (test.item >= 0)
                    combo->setCurrentIndex(test.item);
            };
            dialogs.Answer(answer);
            TranslatorAssistantDoc* document = Open(path);
            ASSERT_NE(document, nullptr);
            ASSERT_EQ(dialogs.Seen().size(), 1u);
            EXPECT_EQ(dialogs.Seen()[0].texts.at(SelectFileLanguageDialog::IDC_FILE_NAME).isEmpty(),
                      false);
            EXPECT_EQ(document->GetCurrentLanguagePair(), test.pair);
            ASSERT_TRUE(Settle(document));
            EXPECT_EQ(JoinedSource(SourceSentences(document)), "Plain words.\nMore words.\n");
            CloseAll();
        }
    }
}

TEST_F(DocumentOpen, AnEnglishTextChosenAsEnglishIsTranslatedIntoJapanese) {
    const std::string path = Write("apples.txt", "I have apples.\n");
    FileLanguageChoice() = "English";
    TranslatorAssistantDoc* document = Open(path);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetCurrentLanguagePair(), "English to Japanese");
    ASSERT_TRUE(Settle(document));
    SentenceDatabase& database = document->GetSentenceDatabase();
    // A translation request covers only sentences marked for it; marking them all makes sure that
    // the apple sentence is among them.
    for (int32_t index = 0; index < database.GetSentenceCount(); ++index)
        database.GetSentence(index).SetNeedsTranslation(true);
    document->RequestTranslation(0, TranslatorAssistantDoc::kLastSentence);
    ASSERT_TRUE(IdleUntil(document, [&] { return !document->IsTranslationPending(); }));
    const std::vector<std::u16string> translated = TranslatedSentences(document);
    ASSERT_FALSE(translated.empty());
    // Looks for the one word and not for a whole sentence, so other wording around it passes.
    EXPECT_NE(translated.front().find(u"りんご"), std::u16string::npos)
        << QString::fromStdU16String(translated.front()).toStdString();
}

// The language list starts at what the text is written in, whatever its
// encoding; a text with no letters leaves it at its first item.
TEST_F(DocumentOpen, TheLanguageListStartsAtTheLanguageOfTheText) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* shown;
    };
    const Case cases[] = {
        {"English", "Plain words.\n", "English"},
        {"Japanese in Shift-JIS", IconvFromUtf8("CP932", "日本語の文です。"), "Japanese"},
        {"Chinese in GBK", IconvFromUtf8("GBK", "这是中文的句子。"), "Simplified Chinese"},
        {"Korean in UTF-8", "한국어 문장입니다.", "Korean"},
        {"Japanese in UTF-16", "\xFF\xFE" + Utf16Bytes(u"ひらがな", false), "Japanese"},
        {"Digits only", "12345\n", "Japanese"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string path = Write("guess.txt", test.bytes);
        QString shown;
        DialogDriver dialogs;
        DialogAnswer answer{IDOK};
        answer.before = [&](QDialog& dialog) {
            auto* combo = qobject_cast<QComboBox*>(
                GetDlgItem(&dialog, SelectFileLanguageDialog::IDC_LANGUAGE));
            ASSERT_NE(combo, nullptr);
            shown = combo->currentText();
        };
        dialogs.Answer(answer);
        ASSERT_NE(Open(path), nullptr);
        EXPECT_EQ(shown, test.shown);
        CloseAll();
    }
}

// A document's pair is its own: an import takes the pair of its own
// language, and the next new document still starts with the pair the user
// chose last.
TEST_F(DocumentOpen, AnImportsPairStaysWithItsDocument) {
    // Makes this pair the one chosen last, which the import in between must not replace.
    NewDocument("English to Japanese");
    CloseAll();
    FileLanguageChoice() = "Japanese";
    TranslatorAssistantDoc* japanese = Open(Write("nihongo.txt", "日本語の文です。\n"));
    ASSERT_NE(japanese, nullptr);
    EXPECT_EQ(japanese->GetCurrentLanguagePair(), "Japanese to Chinese");
    CloseAll();
    // An empty path asks the template for a new document. No pair is passed here, so the document
    // has to start with the remembered one.
    TranslatorAssistantDoc* fresh =
        static_cast<TranslatorAssistantDoc*>(docTemplate->OpenDocumentFile({}, false));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetCurrentLanguagePair(), "English to Japanese");
    CloseAll();
    // The open dialog's language is the first on its list unless picked;
    // an English PDF still translates from English.
    FileLanguageChoice() = "Japanese";
    // The page's own English wins over the Japanese chosen above, unlike a text file, where the
    // chosen language decides the pair.
    TranslatorAssistantDoc* pdf = Open(Write("english.pdf", PaintedPdf({"An English page."})));
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ(pdf->GetCurrentLanguagePair(), "English to Japanese");
}

TEST_F(DocumentOpen, FilesThatCannotBeOpenedSayWhyAndOpenNothing) {
    struct Case {
        const char* name;
        std::string path;
        const char* alert;
    };
    // The name ends in .txt, so the extension cannot be the reason for the refusal; it must come
    // from there being no file to read.
    std::filesystem::create_directory(folder / "folder.txt");
    // The files are written while the table is built, before the first case runs. The PDF cases
    // cover a broken structure, a password, no bytes, no pages and pages without text; they share
    // one alert, so a PDF that yields no text is refused just like a damaged one.
    const Case cases[] = {
        {"Missing", (folder / "missing.txt").string(), "Cannot find this file."},
        {"Folder", (folder / "folder.txt").string(), "Cannot find this file."},
        {"NotAWorkspace", Write("notes.doc", "words"), "is not a"},
        {"NoExtension", Write("notes", "words"), "is not a"},
        {"DamagedPdf", Write("damaged.pdf", "%PDF-1.4\n1 0 obj <</Type /Catalog"),
         "Cannot read this PDF file."},
        {"EncryptedPdf",
         Write("locked.pdf", EncryptedPdf(MinimalPdf({"Secret words."}), "secret", "owner")),
         "Cannot read this PDF file."},
        {"EmptyPdf", Write("empty.pdf", ""), "Cannot read this PDF file."},
        {"PdfWithoutPages", Write("nopages.pdf", MinimalPdf({})), "Cannot read this PDF file."},
        {"PdfOfBlankPages", Write("blank.pdf", MinimalPdf({"", ""})), "Cannot read this PDF file."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Chosen in advance, so that no language question can add a second dialog to the one alert
        // expected.
        FileLanguageChoice() = "Chinese";
        DialogDriver dialogs;
        dialogs.Answer({IDOK});
        EXPECT_EQ(Open(test.path), nullptr);
        ASSERT_EQ(dialogs.Seen().size(), 1u);
        EXPECT_TRUE(AlertText(dialogs.Seen()[0]).contains(test.alert))
            << AlertText(dialogs.Seen()[0]).toStdString();
        EXPECT_TRUE(TranslatorAssistantDoc::AllDocuments().empty());
        // For names with Pdf in them the second half is false, so the choice must have been
        // emptied; for the others find gives npos and either state passes. The clear below then
        // evens this out for the next case.
        EXPECT_TRUE(FileLanguageChoice().empty() ||
                    std::string(test.name).find("Pdf") == std::string::npos);
        FileLanguageChoice().clear();
    }
}

TEST_F(DocumentOpen, ATextFileThatMayNotBeReadIsReportedAsSuch) {
    const std::string path = Write("private.txt", "Secret words.\n");
    std::filesystem::permissions(path, std::filesystem::perms::none);
    FileLanguageChoice() = "English";
    {
        const FilePermissionsEnforced enforced(true);
        EXPECT_EQ(Open(path), nullptr);
    }
    EXPECT_TRUE(TranslatorAssistantDoc::AllDocuments().empty());
    // This failure does not come as a dialog but as an exception kept in windows.reports.
    // Rethrowing it is the way to learn its type and cause.
    ASSERT_EQ(windows.reports.size(), 1u);
    try {
        std::rethrow_exception(windows.reports.front());
    } catch (const PlatformFileException& failure) {
        EXPECT_EQ(failure.cause, PlatformFileException::accessDenied);
    } catch (...) {
        ADD_FAILURE() << "not a file exception";
    }
}

TEST_F(DocumentOpen, WithoutThePdfLibraryPdfFilesCannotBeOpened) {
    // TearDown ends the importer once more, so EndPdfImporter has to bear being called when it has
    // ended already.
    EndPdfImporter();
    const std::string path = Write("words.pdf", MinimalPdf({"Some words."}));
    DialogDriver dialogs;
    dialogs.Answer({IDOK});
    EXPECT_EQ(Open(path), nullptr);
    ASSERT_EQ(dialogs.Seen().size(), 1u);
    EXPECT_EQ(AlertText(dialogs.Seen()[0]), "Cannot open PDF.");
    std::string text;
    // Asked directly, without a document or an alert, the reader must report the same failure by
    // its result.
    EXPECT_FALSE(TranslatorAssistantDoc::ReadPdfText(path, text));
}

TEST_F(DocumentOpen, PdfPagesInJapaneseAndEnglishBecomeTheSourceText) {
    struct Case {
        const char* name;
        const char* language;
    };
    // The page texts are Unicode: any file language reads them alike.
    const Case cases[] = {{"Japanese", "Japanese"}, {"Chinese", "Chinese"}, {"Unknown", ""}};
    const std::string path =
        Write("pages.pdf", PaintedPdf({"日本語の文です。", "An English page."}));
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        FileLanguageChoice() = test.language;
        DialogDriver dialogs;
        TranslatorAssistantDoc* document = Open(path);
        ASSERT_NE(document, nullptr);
        // Even with no language chosen nothing is asked, whereas a text file would bring up the
        // language dialog.
        EXPECT_TRUE(dialogs.Seen().empty());
        EXPECT_TRUE(FileLanguageChoice().empty()) << "the file language does not outlive the open";
        ASSERT_TRUE(Settle(document));
        // Each page ends with an LF, the last one too.
        EXPECT_EQ(JoinedSource(SourceSentences(document)), "日本語の文です。\nAn English page.\n");
        CloseAll();
    }
}

TEST_F(DocumentOpen, NewDocumentsAreNumberedAndUseTheSharedFonts) {
    TranslatorAssistantDoc* first = NewDocument();
    const std::string title = first->GetTitle();
    ASSERT_EQ(title.rfind("untitled", 0), 0u) << title;
    // "untitled" has eight letters, so the number starts at 8. It is read from the first title and
    // not fixed, because documents opened earlier in the same program may have used up numbers.
    const int number = std::stoi(title.substr(8));
    TranslatorAssistantDoc* second = NewDocument();
    EXPECT_EQ(second->GetTitle(), "untitled" + std::to_string(number + 1));
    {
        UILanguageScope japanese(1);
        // The count goes on across languages: the third document takes number + 2 though its title
        // is Japanese. The scope ends with the block, so the rest runs in the earlier language.
        EXPECT_EQ(NewDocument()->GetTitle(), AnsiFromUtf8("無題") + std::to_string(number + 2));
    }
    EXPECT_TRUE(TranslatorAssistantDoc::IsSharedFontMarker(second->SourceFont()));
    EXPECT_TRUE(TranslatorAssistantDoc::IsSharedFontMarker(second->TranslationFont()));
    EXPECT_FALSE(second->IsModified());
    EXPECT_EQ(second->GetBackgroundStatusText(), "Idle") << "the engine has started";
}

// What the exports must show of a text: no white space around it, and its
// line breaks and TABs as spaces.
std::string AsExported(const std::u16string& text) {
    // Trimmed before the replacement, so line ends around the text vanish and only inner ones turn
    // into spaces: LF, a, LF, b, LF gives a, space, b. The loop can go byte by byte, as in UTF-8
    // neither character occurs within a longer sequence.
    std::string flat = QString::fromStdU16String(text).trimmed().toStdString();
    for (char& c : flat) {
        if (c == '\n' || c == '\t')
            c = ' ';
    }
    return flat;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// file is a function, so the bytes are made when the test runs and not while the list of cases is
// put together.
struct RoadCase {
    const char* name;
    std::function<std::string()> file;
    const char* extension;
};

void PrintTo(const RoadCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<RoadCase> RoadCases() {
    std::vector<RoadCase> cases;
    for (const EncodingCase& encoding : kEncodings) {
        // Leaves out the case chosen as Chinese, since the test sets the file language to Japanese
        // for each file. The lambda below copies encoding, so it does not depend on the loop's
        // variable.
        if (std::string(encoding.language) == "Japanese")
            cases.push_back(
                {encoding.name, [encoding] { return encoding.encode(kJisSampleText); }, ".txt"});
    }
    cases.push_back(
        {"Pdf",
         [] {
             return PaintedPdf({"日本語の文章です。東京で会議があります。", "An English page."});
         },
         ".pdf"});
    return cases;
}

class TheImportRoad : public DocumentOpen, public testing::WithParamInterface<RoadCase> {};

// A Japanese file opened, split into sentences, translated whole, saved as
// a workspace, opened again, and exported as an HTML table and as
// tab-separated text.
TEST_P(TheImportRoad, LeadsFromAFileToItsExportedTranslation) {
    const std::string path = Write(std::string("road") + GetParam().extension, GetParam().file());
    FileLanguageChoice() = "Japanese";
    TranslatorAssistantDoc* document = Open(path);
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(Settle(document));
    Activate(document);
    ASSERT_TRUE(document->OnCmdMsg(DocumentCommand::kTranslateAll, CommandCode::Execute, nullptr));
    SentenceDatabase& database = document->GetSentenceDatabase();
    // Waits for the translator to be let go too, not just for the request to be done, so that the
    // save and the close below find no translation running.
    ASSERT_TRUE(IdleUntil(
        document, [&] { return !document->IsTranslationPending() && !document->GetTranslator(); }));
    ASSERT_GT(database.GetSentenceCount(), 1);
    bool translated = false;
    for (int32_t index = 0; index < database.GetSentenceCount(); ++index) {
        const SentenceInfo& sentence = database.GetSentence(index);
        // One changed sentence is enough, as a translation may equal its source, for instance
        // where there is nothing to translate.
        translated = translated || sentence.GetTrgText() != sentence.GetSrcText();
        EXPECT_FALSE(sentence.NeedsTranslation()) << index;
        // The translation must be empty exactly when the source is nothing but white space, so a
        // sentence left without its translation cannot slip through.
        EXPECT_EQ(sentence.GetTrgText().empty(), AsExported(sentence.GetSrcText()).empty())
            << index;
    }
    EXPECT_TRUE(translated);

    // Saved as a workspace and opened again, it is the same document.
    const std::vector<std::u16string> sources = SourceSentences(document);
    const std::vector<std::u16string> translations = TranslatedSentences(document);
    const std::string workspace = (folder / "road.twk").string();
    ASSERT_TRUE(document->DoSave(workspace));
    CloseAll();
    document = Open(workspace);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(SourceSentences(document), sources);
    EXPECT_EQ(TranslatedSentences(document), translations);
    Activate(document);
    SentenceDatabase& reopened = document->GetSentenceDatabase();

    // What both exports must contain, one row a sentence: for HTML the two texts as cells, for
    // text the same two with a TAB between and CR LF at the end. Since AsExported turns TABs
    // within the texts into spaces, the only TAB in a line is the separator.
    std::vector<std::vector<std::string>> rows;
    std::string tabbed;
    for (int32_t index = 0; index < reopened.GetSentenceCount(); ++index) {
        const SentenceInfo& sentence = reopened.GetSentence(index);
        rows.push_back({AsExported(sentence.GetSrcText()), AsExported(sentence.GetTrgText())});
        tabbed += rows.back()[0] + "\t" + rows.back()[1] + "\r\n";
    }
    const std::string html = (folder / "road.htm").string();
    document->ExportTo(html);
    EXPECT_EQ(ParseExportedPage(ReadFile(html)).rows, rows);
    const std::string text = (folder / "road.txt").string();
    document->ExportTo(text);
    const std::string bytes = ReadFile(text);
    ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(QString::fromStdU16String(IconvToUtf16("UTF-16LE", bytes.substr(2))).toStdString(),
              tabbed);
}

INSTANTIATE_TEST_SUITE_P(Files, TheImportRoad, testing::ValuesIn(RoadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
