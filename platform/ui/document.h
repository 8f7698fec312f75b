#pragma once
// A document of the class library's document/view architecture: the data
// one or more views show, with its path, title and modified flag, and the
// steps the framework takes with it (new, open, save, close) as virtual
// hooks for the program's document. A document lives while it has views;
// when the last one goes, it closes and deletes itself (unless told not to).
//
// Documents are made by their template (DocTemplate), which also makes their
// frames and views. Failures of the class library's kinds (its file,
// archive, storage and user-cancel exceptions) are reported where the
// framework's steps end; anything else a hook throws passes on.

#include "platform/ui/commands.h"
#include "platform/win/wintypes.h"

#include <exception>
#include <string>
#include <vector>

class DocTemplate;
class MDIChildWnd;
class QObject;
class View;

// Ids of the framework's messages about documents.
constexpr UINT AFX_IDS_UNTITLED = 0xF003;
constexpr UINT AFX_IDS_SAVEFILE = 0xF001;
constexpr UINT AFX_IDS_SAVEFILECOPY = 0xF004;
constexpr UINT AFX_IDP_FAILED_TO_OPEN_DOC = 0xF101;
constexpr UINT AFX_IDP_FAILED_TO_SAVE_DOC = 0xF102;
constexpr UINT AFX_IDP_ASK_TO_SAVE = 0xF103;
constexpr UINT AFX_IDP_FAILED_INVALID_FORMAT = 0xF120;
constexpr UINT AFX_IDP_FAILED_INVALID_PATH = 0xF121;
constexpr UINT AFX_IDP_FAILED_DISK_FULL = 0xF122;
constexpr UINT AFX_IDP_FAILED_ACCESS_READ = 0xF123;
constexpr UINT AFX_IDP_FAILED_ACCESS_WRITE = 0xF124;

class Document : public CommandTarget {
public:
    Document();
    // Leaves its template's list of documents.
    ~Document() override;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // 8-bit texts (ANSI code page); the path as the file system spells it.
    const std::string& GetTitle() const { return title_; }
    // Also the titles of its frames.
    virtual void SetTitle(const std::string& title);
    const std::string& GetPathName() const { return pathName_; }
    // The title becomes the file's name; the path joins the program's
    // recently used files when asked to and the program keeps a list.
    virtual void SetPathName(const std::string& path, bool addToRecentFiles = true);
    virtual bool IsModified() { return modified_; }
    virtual void SetModifiedFlag(bool modified = true) {
        modified_ = modified;
        changes_ += modified ? 1 : 0;
    }
    // Grows with every change marked (SetModifiedFlag(true)).
    uint64_t Changes() const { return changes_; }
    DocTemplate* GetDocTemplate() const { return template_; }

    // False: the document stays when its last view goes.
    bool autoDelete = true;

    // The views in the order they joined.
    const std::vector<View*>& GetViews() const { return views_; }
    void AddView(View* view);
    // The last view leaving closes the document (when it deletes itself):
    // the document may be gone when this returns.
    void RemoveView(View* view);
    // OnUpdate of every view but `sender`.
    void UpdateAllViews(View* sender, LPARAM hint = 0, QObject* hintObject = nullptr);
    // Numbers the frames when more than one shows the document ("title:2").
    void UpdateFrameCounts();

    // The framework's steps. A new document: emptied, unmodified.
    virtual bool OnNewDocument();
    // Reading and writing is the kind of document's own.
    virtual bool OnOpenDocument(const std::string& path) = 0;
    virtual bool OnSaveDocument(const std::string& path) = 0;
    // Closes every frame showing the document (PreCloseFrame first), empties
    // it and, when it deletes itself, deletes it.
    virtual void OnCloseDocument();
    virtual void DeleteContents() {}
    // Before the document's changes would be lost: false to keep it open,
    // as while long work runs. The base asks "Save changes to %1?" and
    // saves on Yes.
    virtual bool SaveModified();
    // Saves under `path`, or asks for a name when it is empty (the document
    // manager's DoPromptFileName); `replace`: the document takes the new
    // path. False when cancelled or the save failed; a file the failed save
    // made where none was is removed.
    virtual bool DoSave(const std::string& path, bool replace = true);
    // Save: to its path, or as a new file when it has none.
    bool DoFileSave();
    // Whether the frame may close: never while long work runs, always while
    // another frame shows the document, else as SaveModified decides.
    virtual bool CanCloseFrame(MDIChildWnd* frame);
    // Before one of its frames is destroyed.
    virtual void PreCloseFrame(MDIChildWnd* frame) { (void)frame; }
    // Tells the user of a failed open or save: nothing for the user's
    // cancel, else a message box with the text for the exception, or for
    // `defaultId` (AFX_IDP_FAILED_TO_OPEN_DOC or ..._SAVE_DOC).
    virtual void ReportSaveLoadException(const std::string& path, std::exception_ptr failure,
                                         bool saving, UINT defaultId);

protected:
    // The message id for a failure by the framework's rules, or `defaultId`;
    // 0 for the user's cancel.
    static UINT SaveLoadMessageId(std::exception_ptr failure, bool saving, UINT defaultId);
    // The framework's English text of a message, %1 filled with `name`.
    virtual std::string FormatSaveLoadMessage(UINT id, const std::string& name);

    // While DoSave saves a copy (not replacing): the file written is not the
    // document's from now on.
    bool remember_ = true;

private:
    friend class DocTemplate;

    std::string title_;
    std::string pathName_;
    bool modified_ = false;
    uint64_t changes_ = 0;
    std::vector<View*> views_;
    DocTemplate* template_ = nullptr;
};

// Whether an exception is one of the class library's kinds that the
// framework's document steps report themselves.
bool IsPlatformDocumentException(std::exception_ptr failure);

// The file name of a path without its folder, as the file system spells it.
std::string FileTitleOfPath(const std::string& path);
// The same as an 8-bit text (ANSI code page).
std::string FileTitleOfPathAnsi(const std::string& path);
