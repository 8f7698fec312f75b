// New documents, and opening workspace, text and PDF files into a document.

#include "editor/document/translatorassistantdoc.h"

#include "editor/document/cpdfimporter.h"
#include "editor/document/editorwindows.h"
#include "editor/document/fileerrortexts.h"
#include "editor/document/filelanguagechoice.h"
#include "editor/document/filelanguages.h"
#include "editor/document/pdfreading.h"
#include "editor/document/selectfilelanguagedialog.h"
#include "engine/engineoptionsptr.h"
#include "engine/translationenginelocatorptr.h"
#include "framework/alerts.h"
#include "framework/japanesedecoding.h"
#include "framework/lineends.h"
#include "framework/localizedtext.h"
#include "platform/ui/documentexceptions.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

namespace {

// One counter for the whole process, shared by all documents, so two new documents do not get the
// same number.
int32_t& UntitledCounter() {
    static int32_t counter = 1;
    return counter;
}

// From the last period of the file name part; empty without one.
std::string ExtensionOf(const std::string& path) {
    // The last slash is found too, so that a period in a folder name does not count: in
    // "/a.b/file" the period is at 2 and the slash at 4, which gives an empty extension.
    // "/docs/a.tar.gz" gives ".gz", period included.
    const size_t name = path.find_last_of('/');
    const size_t period = path.find_last_of('.');
    if (period == std::string::npos || (name != std::string::npos && period < name))
        return {};
    return path.substr(period);
}

// Folds only A to Z, whatever the locale, and compares other bytes as they are. The four-iterator
// std::equal also makes texts of different length unequal, so ".TXT" matches ".txt" but ".tx" does
// not.
bool SameAsciiText(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// The file's name without its folder and extension.
std::string TitleOfFile(const std::string& path) {
    std::string title = FileTitleOfPathAnsi(path);
    // Only the last extension goes: "report.v2.txt" becomes "report.v2". A period at position 0 is
    // kept, otherwise a name such as ".txt" would leave an empty title.
    if (const size_t period = title.find_last_of('.'); period != std::string::npos && period > 0)
        title.erase(period);
    return title;
}

void AlertCannotReadPdf() {
    ShowAlert(304, ByUILanguage("Cannot read this PDF file.", "このPDFファイルは読み込めません。"));
}

std::string ReadWholeFile(const std::string& path) {
    QFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformFileException::FromErrno(errno, path);
    // The length is taken before reading, so a read that delivers fewer bytes is reported as an
    // unexpected end of file instead of passing on a cut-off text.
    const qint64 length = file.size();
    const QByteArray bytes = file.readAll();
    if (bytes.size() < length)
        throw PlatformArchiveException{PlatformArchiveException::endOfFile, path};
    return bytes.toStdString();
}

// Decoded, with LF line ends and without NUL characters (the stores keep
// NUL between sentences).
std::u16string SourceTextOf(const std::string& bytes, UINT codePage) {
    std::u16string text = MakeLfLineEnds(DecodeToWide(bytes.data(), bytes.size(), codePage));
    std::erase(text, u'\0');
    return text;
}

// The program-wide file language is the open's only: empty once it ends.
class FileLanguageTaken {
public:
    FileLanguageTaken() = default;
    // Runs on every way out of an import, early returns and exceptions included. A language left
    // behind would make the next text import skip its dialog and use the wrong file's choice.
    ~FileLanguageTaken() { FileLanguageChoice().clear(); }
    FileLanguageTaken(const FileLanguageTaken&) = delete;
    FileLanguageTaken& operator=(const FileLanguageTaken&) = delete;
};

} // namespace

// OnEngineChanged comes last, when the engine locator has been created and both fonts are back to
// zeroed LOGFONTA values. GetCurrentEngineInfoPtr is called only for its effect; its result is
// dropped here.
void TranslatorAssistantDoc::ResetForNewDocument() {
    TranslationEngineLocatorPtr().Create();
    GetCurrentEngineInfoPtr();
    fSourceFont = LOGFONTA{};
    fTranslationFont = LOGFONTA{};
    OnEngineChanged();
}

void TranslatorAssistantDoc::SetUntitledTitle() {
    int32_t& counter = UntitledCounter();
    SetTitle(ByUILanguage("untitled", "無題") + std::to_string(counter));
    // Counted up only after the title is set, so a SetTitle that throws uses up no number. The
    // first two documents are "untitled1" and "untitled2".
    ++counter;
}

bool TranslatorAssistantDoc::OnNewDocument() {
    try {
        if (!CompoundFileDocument::OnNewDocument())
            return false;
        ResetForNewDocument();
        SetUntitledTitle();
        // Cleared after the other steps, so that nothing they do to set up the document leaves it
        // marked as changed.
        SetModifiedFlag(false);
        return true;
    } catch (...) {
        ReportDocumentException();
        return false;
    }
}

// Chooses the loader by extension, ignoring ASCII case. A loader that returns false ends the open
// at once, while one that throws lands in the outer handler, which reports the error and empties
// the document. Engine setup after a successful load is common to all three kinds of file.
bool TranslatorAssistantDoc::OnOpenDocument(const std::string& path) {
    const QFileInfo file(QFile::decodeName(path.c_str()));
    if (!file.exists() || file.isDir()) {
        ShowAlert(304, FileNotFoundText());
        return false;
    }
    try {
        const std::string extension = ExtensionOf(path);
        if (SameAsciiText(extension, ".twk")) {
            if (!CompoundFileDocument::OnOpenDocument(path))
                return false;
        } else if (SameAsciiText(extension, ".pdf")) {
            if (!ImportPdfFile(path))
                return false;
        } else if (SameAsciiText(extension, ".txt")) {
            ImportTextFile(path);
        } else {
            ShowAlert(304, NotAWorkspaceText());
            return false;
        }
        // Has its own handler because the content is already loaded: trouble with the engine
        // preferences puts the document in the engine error state but does not fail the open.
        try {
            AttachErrorAlerter(GetEnginePreferences().get());
        } catch (...) {
            EnterEngineErrorState();
        }
        OnEngineChanged();
        return true;
    } catch (...) {
        ReportDocumentException();
        EmptyAfterFailedOpen();
        return false;
    }
}

void TranslatorAssistantDoc::EmptyAfterFailedOpen() {
    try {
        DeleteContents();
    } catch (...) {
        // Emptying what could not be filled.
    }
    // Reached even when DeleteContents throws, so a failed open does not keep hold of the file.
    ReleaseFile();
}

void TranslatorAssistantDoc::ImportTextFile(const std::string& path) {
    const FileLanguageTaken taken;
    ResetForNewDocument();
    // The thrown literal is caught by the catch-all in OnOpenDocument, which then empties the
    // document.
    if (!CompoundFileDocument::OnNewDocument())
        throw "Cannot make a new document.";
    const std::string bytes = ReadWholeFile(path);
    std::string& language = FileLanguageChoice();
    // The dialog appears only if no language was set before the open. It starts on a guess made
    // from the raw bytes, since decoding them needs the language first.
    if (language.empty()) {
        SelectFileLanguageDialog dialog(path);
        dialog.Preselect(GuessFileLanguage(bytes));
        dialog.DoModal();
        language = dialog.LanguageOfItem(dialog.selected);
    }
    // The document's own pair: new documents still start with the one the
    // user chose last.
    ChangeLanguagePair(PairForFileLanguage(language), kNoRecheck);
    // Must come before the clear below: `language` refers to the program-wide choice itself, not
    // to a copy, and the code page detection reads it.
    const UINT codePage = DetectCodePage(bytes.data(), bytes.size(), language);
    language.clear();
    ChunkedArrayTextStore& store = fDatabase.GetSrcTextStore();
    // Replaces the store's whole range, from 0 to its current length, so nothing that was in it
    // remains in front of or behind the imported text.
    store.Replace(0, store.GetLength(), SourceTextOf(bytes, codePage));
    SetSaveEnginePrefsInFile(true);
    const EngineOptionsPtr options(GetEnginePreferences().get());
    options.PutStringA("HTML", "0");
    options.PutStringA("SGML", "0");
    RefreshAllViews();
    SetTitle(TitleOfFile(path));
    SetModifiedFlag(false);
    StartScannerIfDue();
}

// Unlike the text import, this one never asks for a language. A false return follows an alert
// shown here or in ReadPdfText, so the caller adds none; other failures leave as exceptions.
bool TranslatorAssistantDoc::ImportPdfFile(const std::string& path) {
    const FileLanguageTaken taken;
    CPDFImporter* importer = ThePdfImporter();
    if (!importer || !importer->IsLoaded()) {
        ShowAlert(304, ByUILanguage("Cannot open PDF.", "PDFファイルは読み込めません。"));
        return false;
    }
    ResetForNewDocument();
    if (!CompoundFileDocument::OnNewDocument())
        throw "Cannot make a new document.";
    std::string text;
    if (!ReadPdfText(path, text))
        return false;
    // The library's text is Unicode where the page holds more than ASCII;
    // the language decides the rest.
    const UINT codePage = DetectCodePage(text.data(), text.size(), FileLanguageChoice());
    std::u16string source = SourceTextOf(text, codePage);
    // The pair follows what the text is written in, else the language chosen.
    std::string language = LanguageOfText(source);
    if (language.empty())
        language = FileLanguageChoice();
    // With neither a recognised language nor a chosen one, the document keeps the pair it has.
    if (!language.empty())
        ChangeLanguagePair(PairForFileLanguage(language), kNoRecheck);
    ChunkedArrayTextStore& store = fDatabase.GetSrcTextStore();
    store.Replace(0, store.GetLength(), source);
    SetTitle(TitleOfFile(path));
    SetModifiedFlag(false);
    StartScannerIfDue();
    return true;
}

// Appends the pages' text to `text` in page order without clearing it first, so the caller passes
// an empty string. On failure it may hold the pages read so far and is not to be used.
bool TranslatorAssistantDoc::ReadPdfText(const std::string& path, std::string& text) {
    CPDFImporter* importer = ThePdfImporter();
    if (!importer || !importer->IsLoaded())
        return false;
    QFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::ReadOnly)) {
        ShowAlert(304, ByUILanguage("Failed to open document.",
                                    "ドキュメントのオープンの失敗しました。"));
        return false;
    }
    const qint64 size = file.size();
    // An empty file cannot be mapped, so size 0 takes the same path as a failed mapping.
    const uchar* bytes = size > 0 ? file.map(0, size) : nullptr;
    if (!bytes) {
        AlertCannotReadPdf();
        return false;
    }
    // Declared after `file`, so it is destroyed first; the mapped bytes it was given stay valid
    // only as long as the QFile object exists.
    PdfReading reading(*importer, bytes, size_t(size));
    int64_t total = 0;
    try {
        for (int32_t page = 0; page < reading.Pages(); ++page) {
            const int32_t length = reading.ReadPageText(
                page, [&text](std::string_view pageText) { text += pageText; });
            // A negative length fails the whole file, while 0 is accepted for a single page.
            // Lengths 0, 120 and 0 add up to 120 and pass; if all are 0, the check after the loop
            // refuses the file.
            if (length < 0) {
                AlertCannotReadPdf();
                return false;
            }
            total += length;
        }
    } catch (...) {
        AlertCannotReadPdf();
        return false;
    }
    if (total <= 0) {
        AlertCannotReadPdf();
        return false;
    }
    return true;
}
