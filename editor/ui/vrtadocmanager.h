#pragma once
// The editor's document manager: how a path given to the editor is cleaned
// up and opened, the open dialog with its language choice, and the save
// dialog that adds the workspace extension.

#include "platform/ui/docmanager.h"

#include <string>

class VrTADocManager : public DocManager {
public:
    // The cleaned path opened with the first template, visible.
    Document* OpenDocumentFile(const std::string& path) override;
    // The open dialog without a language result, or the save dialog.
    bool DoPromptFileName(std::string& fileName, UINT titleId, DWORD flags, bool openFileDialog,
                          DocTemplate* docTemplate) override;
    // The open dialog; the chosen file opens through the application with
    // the chosen language as the file language, which is empty again after.
    void OnFileOpen() override;
};

// The open dialog: `fileName` receives the chosen path; `language` (when
// given) "Japanese" or "Chinese" as chosen. True on OK.
bool PromptForFileToOpen(std::string& fileName, DWORD flags, std::string* language);

// A path as the editor opens it: one leading quotation mark skipped, cut at
// the last quotation mark it then holds, made absolute with "." and ".."
// resolved. No length limit.
std::string CleanDocumentPath(const std::string& path);
