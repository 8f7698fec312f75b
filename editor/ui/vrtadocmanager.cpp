/*
 * Turns a user's choice of file into an opened document or a name to save under. Opening from the
 * menu runs the open dialog, which yields a path and a language, and then hands the path to the
 * application. The language travels apart from the path, through the string that
 * FileLanguageChoice() returns by reference, so it has to be set before the open starts and
 * cleared once it ends. Dialog texts are picked in English or Japanese when each dialog is built.
 */
#include "editor/ui/vrtadocmanager.h"

#include "editor/document/cpdfimporter.h"
#include "editor/document/filelanguagechoice.h"
#include "editor/document/filelanguages.h"
#include "editor/ui/filedialog_savewithextension.h"
#include "editor/ui/filedialog_setcodepage.h"
#include "framework/localizedtext.h"
#include "framework/uilanguage.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/qtext.h"
#include "platform/ui/uiapplication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Null when there is no application object; the dialogs then get no parent.
QWidget* mainWindow() {
    UiApplication* app = UiApplication::Instance();
    return app ? app->MainWindow() : nullptr;
}

QString localized(const char* english, const char* japanese) {
    return QString::fromUtf8(GetUILanguage() == kUILanguageJapanese ? japanese : english);
}

// The order matters: both dialogs preselect their first filter, so here the combined one must stay
// in front.
QStringList openFilters(bool withPdf) {
    const std::string recognised = withPdf ? "*.twk;*.txt;*.pdf" : "*.twk;*.txt";
    const QString allLabel = localized("All Recognized (%1)", "読み込み可能なﾌｧｲﾙ (%1)")
                                 .arg(QString::fromStdString(recognised));
    QStringList filters{
        FileDialogFilter(allLabel, recognised),
        FileDialogFilter(localized("Translation Asssistant Workspace (*.twk)", "文書ﾌｧｲﾙ (*.twk)"),
                         "*.twk"),
        FileDialogFilter(localized("Text Files (*.txt)", "ﾃｷｽﾄﾌｧｲﾙ (*.txt)"), "*.txt")};
    if (withPdf)
        filters << FileDialogFilter(localized("Acrobat Files (*.pdf)", "Acrobat ﾌｧｲﾙ (*.pdf)"),
                                    "*.pdf");
    filters << FileDialogFilter(localized("All Files (*.*)", "全てのﾌｧｲﾙ (*.*)"), "*.*");
    return filters;
}

// The name without the extension of its file-name part.
std::string withoutExtension(const std::string& name) {
    // A dot before the last slash belongs to a directory: "/a.b/c" is returned whole, while
    // "/a.b/c.txt" gives "/a.b/c".
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return name;
    return name.substr(0, dot);
}

} // namespace

std::string CleanDocumentPath(const std::string& path) {
    std::string cleaned = path;
    if (!cleaned.empty() && cleaned.front() == '"')
        cleaned.erase(0, 1);
    // Everything from the last remaining quote on is dropped, so "\"/a/b.twk\" x" becomes
    // "/a/b.twk". The leading quote has to go first, or a path with only that one would be erased
    // entirely.
    if (size_t quote = cleaned.rfind('"'); quote != std::string::npos)
        cleaned.erase(quote);
    if (cleaned.empty())
        return cleaned;
    // Made absolute first, so that cleanPath can fold ".." against the current directory: in
    // "/home", "a/../b.twk" gives "/home/b.twk".
    const QString absolute = QFileInfo(QFile::decodeName(cleaned.c_str())).absoluteFilePath();
    return QFile::encodeName(QDir::cleanPath(absolute)).toStdString();
}

Document* VrTADocManager::OpenDocumentFile(const std::string& path) {
    if (GetTemplates().empty())
        return nullptr;
    return GetTemplates().front()->OpenDocumentFile(CleanDocumentPath(path), true);
}

bool VrTADocManager::DoPromptFileName(std::string& fileName, UINT, DWORD flags, bool openFileDialog,
                                      DocTemplate*) {
    // Null means that a language chosen in the dialog is not reported to this caller.
    if (openFileDialog)
        return PromptForFileToOpen(fileName, flags, nullptr);
    FileDialog_SaveWithExtension dialog(mainWindow());
    dialog.setWindowTitle(localized("Save As", "ﾌｧｲﾙ名を付けて保存"));
    dialog.setNameFilters({FileDialogFilter(
        localized("Translation Asssistant Workspace (*.twk)", "文書ﾌｧｲﾙ (*.twk)"), "*.twk")});
    dialog.selectNameFilter(dialog.nameFilters().front());
    const std::string proposed = withoutExtension(fileName);
    // A name such as ".twk" has nothing left once its extension is cut, so nothing is preselected.
    if (!proposed.empty())
        dialog.selectFile(QFile::decodeName(proposed.c_str()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // Written only after acceptance; on cancel the caller's name keeps its value.
    fileName = QFile::encodeName(dialog.selectedFiles().front()).toStdString();
    return true;
}

void VrTADocManager::OnFileOpen() {
    std::string& language = FileLanguageChoice();
    language.clear();
    std::string name;
    if (!PromptForFileToOpen(name, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, &language))
        return;
    try {
        if (UiApplication* app = UiApplication::Instance())
            app->OpenDocumentFile(name);
    } catch (...) {
        // The string outlives this call, so a failed open must clear it too, or the choice would
        // carry over to a later one.
        language.clear();
        throw;
    }
    language.clear();
}

bool PromptForFileToOpen(std::string& fileName, DWORD flags, std::string* language) {
    const std::vector<std::string> languages = FileLanguages();
    std::vector<std::string> names;
    for (const std::string& language : languages)
        names.push_back(FileLanguageDisplayName(language));
    FileDialog_SetCodePage dialog(names, mainWindow());
    // The guess is an index into `languages`, which `names` matches entry for entry. The lambda
    // holds `languages` by reference, so that vector must outlive the dialog, as its earlier
    // declaration ensures.
    dialog.SetLanguageGuess([&languages](const std::string& path) {
        return FileLanguageIndex(languages, GuessLanguageOfFile(path));
    });
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode((flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                   : QFileDialog::AnyFile);
    // The modes make the buttons anew.
    GiveFileDialogButtonIds(dialog);
    dialog.setWindowTitle(localized("Open", "ﾌｧｲﾙを開く"));
    dialog.setNameFilters(openFilters(ThePdfImporter() != nullptr));
    dialog.selectNameFilter(dialog.nameFilters().front());
    if (!fileName.empty())
        dialog.selectFile(QFile::decodeName(fileName.c_str()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = QFile::encodeName(dialog.selectedFiles().front()).toStdString();
    const int32_t chosen = dialog.GetChosenLanguageIndex();
    // A negative or too large index leaves the caller's string untouched, which in OnFileOpen
    // means empty.
    if (language && chosen >= 0 && size_t(chosen) < languages.size())
        *language = languages[size_t(chosen)];
    return true;
}
