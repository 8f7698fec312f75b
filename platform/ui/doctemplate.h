#pragma once
// A document template of the class library: it makes documents of one kind
// with their frames and views, opens files into new documents or starts
// empty ones, and keeps the list of its open documents. The document string
// names the kind's texts, fields separated by '\n' in the order of the
// DocStringIndex values.
//
// A frame joins the main window's MDI area when the main window is a
// QMainWindow whose central widget is a QMdiArea; otherwise it stands alone.

#include "platform/win/wintypes.h"

#include <functional>
#include <string>
#include <vector>

class Document;
class MDIChildWnd;
class View;

class DocTemplate {
public:
    using DocumentFactory = std::function<Document*()>;
    using FrameFactory = std::function<MDIChildWnd*()>;
    using ViewFactory = std::function<View*()>;

    enum DocStringIndex {
        windowTitle = 0,
        docName = 1,
        fileNewName = 2,
        filterName = 3,
        filterExt = 4,
        regFileTypeId = 5,
        regFileTypeName = 6,
    };

    DocTemplate(UINT resourceId, DocumentFactory makeDocument, FrameFactory makeFrame,
                ViewFactory makeView);
    // Documents still open stay; they no longer know the template.
    virtual ~DocTemplate();
    DocTemplate(const DocTemplate&) = delete;
    DocTemplate& operator=(const DocTemplate&) = delete;

    UINT GetResourceId() const { return resourceId_; }
    void SetDocString(std::string text) { docString_ = std::move(text); }
    // Empty for a field the string lacks.
    std::string GetDocString(DocStringIndex index) const;
    // When the template joins the document manager: loads what its windows
    // share (menus); the base has nothing to load.
    virtual void LoadTemplate() {}
    // The menu the main window shows while one of the template's document
    // windows is active (a menu resource name); empty: its own menu.
    const std::string& GetSharedMenuName() const { return sharedMenu_; }
    void SetSharedMenuName(std::string name) { sharedMenu_ = std::move(name); }

    const std::vector<Document*>& GetDocuments() const { return documents_; }
    void AddDocument(Document* document);
    void RemoveDocument(Document* document);

    // A new document of the kind, in the list.
    Document* CreateNewDocument();
    // A new frame with a new view on the document; null when it cannot be made.
    MDIChildWnd* CreateNewFrame(Document* document);
    void InitialUpdateFrame(MDIChildWnd* frame, Document* document, bool makeVisible = true);
    // An empty path: a new untitled document (OnNewDocument); else the file
    // opened into a new document (OnOpenDocument), which takes the path.
    // Null when that failed: the frame is destroyed and the document with it.
    virtual Document* OpenDocumentFile(const std::string& path, bool makeVisible = true);
    // The document name of the string followed by a number counting up from 1.
    virtual void SetDefaultTitle(Document* document);

    // OnCloseDocument of each document.
    void CloseAllDocuments();
    // SaveModified of each document until one refuses.
    bool SaveAllModified();

private:
    UINT resourceId_;
    DocumentFactory makeDocument_;
    FrameFactory makeFrame_;
    ViewFactory makeView_;
    std::string docString_;
    std::string sharedMenu_;
    std::vector<Document*> documents_;
    int untitledCount_ = 0;
};
