/*
 * Keeps the program's document templates and turns the New and Open commands into calls on the
 * first of them. Open asks for a name through the file dialog and passes it on; documents use the
 * same dialog for their saves and reach it through the current manager. Closing and saving
 * everything goes through the templates in the order they were added.
 */
#include "platform/ui/docmanager.h"

#include "platform/ui/doctemplate.h"
#include "platform/ui/document.h"
#include "platform/ui/qtext.h"
#include "platform/ui/uiapplication.h"

#include <QFile>
#include <QFileDialog>

namespace {

// Points to the manager without owning it; the constructor sets it and the destructor clears it.
DocManager* current = nullptr;

} // namespace

DocManager::DocManager() {
    current = this;
}

DocManager::~DocManager() {
    templates_.clear();
    // A manager made later may have taken the place, and its entry must stay. An earlier one is
    // not put back.
    if (current == this)
        current = nullptr;
}

DocManager* DocManager::Current() {
    return current;
}

void DocManager::AddDocTemplate(std::unique_ptr<DocTemplate> docTemplate) {
    // Loading comes before listing, so a template whose LoadTemplate throws never gets into the
    // list.
    docTemplate->LoadTemplate();
    templates_.push_back(std::move(docTemplate));
}

Document* DocManager::OpenDocumentFile(const std::string& path) {
    if (templates_.empty())
        return nullptr;
    return templates_.front()->OpenDocumentFile(path, true);
}

bool DocManager::DoPromptFileName(std::string& fileName, UINT, DWORD flags, bool openFileDialog,
                                  DocTemplate* docTemplate) {
    UiApplication* app = UiApplication::Instance();
    QFileDialog dialog(app ? app->MainWindow() : nullptr);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(openFileDialog ? QStringLiteral("Open") : QStringLiteral("Save As"));
    dialog.setAcceptMode(openFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // An existing file is demanded only when opening with OFN_FILEMUSTEXIST; a save must be able
    // to name a new file.
    dialog.setFileMode(openFileDialog && (flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                     : QFileDialog::AnyFile);
    // Qt asks before overwriting by default, so a missing flag has to switch the question off.
    if (!(flags & OFN_OVERWRITEPROMPT))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    QStringList filters;
    if (docTemplate) {
        const std::string extension = docTemplate->GetDocString(DocTemplate::filterExt);
        if (!extension.empty()) {
            filters << QStringFromAnsi(docTemplate->GetDocString(DocTemplate::filterName));
            // The extension field carries its dot, so ".abc" gives the suffix "abc", which the
            // dialog adds to names typed without one.
            dialog.setDefaultSuffix(QString::fromStdString(extension).remove(0, 1));
        }
    }
    filters << QStringLiteral("All Files (*)");
    dialog.setNameFilters(filters);
    if (!fileName.empty())
        dialog.selectFile(QFile::decodeName(fileName.c_str()));
    // On cancel fileName keeps the caller's proposal; it is written only after a confirmed choice.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = QFile::encodeName(dialog.selectedFiles().front()).toStdString();
    return true;
}

void DocManager::OnFileNew() {
    // The empty path is what tells the template to start a new document instead of reading a file.
    if (!templates_.empty())
        templates_.front()->OpenDocumentFile({}, true);
}

void DocManager::OnFileOpen() {
    std::string name;
    // With no template given, the dialog offers only the "All Files" filter.
    if (DoPromptFileName(name, 0, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, true, nullptr))
        OpenDocumentFile(name);
}

void DocManager::CloseAllDocuments() {
    for (const auto& docTemplate : templates_)
        docTemplate->CloseAllDocuments();
}

bool DocManager::SaveAllModified() {
    for (const auto& docTemplate : templates_) {
        // The first refusal ends the round: later templates are not asked, and what was saved
        // before stays saved.
        if (!docTemplate->SaveAllModified())
            return false;
    }
    return true;
}
