#pragma once
// The program's document manager: its document templates (owned), the New
// and Open commands, and the file dialogs the documents ask for a name.

#include "platform/win/wintypes.h"

#include <memory>
#include <string>
#include <vector>

class DocTemplate;
class Document;

// Flags of the file dialogs.
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

class DocManager {
public:
    DocManager();
    // Deletes its templates.
    virtual ~DocManager();
    DocManager(const DocManager&) = delete;
    DocManager& operator=(const DocManager&) = delete;

    // The program's manager (the last one made), or null.
    static DocManager* Current();

    // Takes the template over and lets it load what it shares (LoadTemplate).
    void AddDocTemplate(std::unique_ptr<DocTemplate> docTemplate);
    const std::vector<std::unique_ptr<DocTemplate>>& GetTemplates() const { return templates_; }

    // Opens the file with the first template, visible; null when it failed.
    virtual Document* OpenDocumentFile(const std::string& path);
    // Asks for a file name in a file dialog: `fileName` proposes one and
    // takes the choice. True when the user confirmed.
    virtual bool DoPromptFileName(std::string& fileName, UINT titleId, DWORD flags,
                                  bool openFileDialog, DocTemplate* docTemplate);
    // New: an untitled document of the first template.
    virtual void OnFileNew();
    // Open: asks for a file, then opens it.
    virtual void OnFileOpen();

    void CloseAllDocuments();
    bool SaveAllModified();

private:
    std::vector<std::unique_ptr<DocTemplate>> templates_;
};
