/*
 * Builds a document together with its frame and view, then fills it from a file or starts it
 * empty. The factories make the three parts, the view is joined to both the frame and the
 * document, and the frame goes into the main window's MDI area when there is one. The template
 * lists its documents without owning them; a document takes itself off the list when it is
 * destroyed. Once the frame stands, a failure is undone by destroying the frame, which brings the
 * document down with it.
 */
#include "platform/ui/doctemplate.h"

#include "platform/ui/document.h"
#include "platform/ui/longwork.h"
#include "platform/ui/mdichildwnd.h"
#include "platform/ui/uiapplication.h"
#include "platform/ui/view.h"
#include "platform/ui/waitcursor.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <optional>

namespace {

// The share of an open that reading the file takes; laying out its windows
// takes the rest.
constexpr int kReadingPercent = 80;

// Null when the application, its main window or an MDI area in its centre is missing; the frame is
// then left on its own.
QMdiArea* MainMdiArea() {
    UiApplication* app = UiApplication::Instance();
    auto* main = app ? qobject_cast<QMainWindow*>(app->MainWindow()) : nullptr;
    return main ? qobject_cast<QMdiArea*>(main->centralWidget()) : nullptr;
}

} // namespace

DocTemplate::DocTemplate(UINT resourceId, DocumentFactory makeDocument, FrameFactory makeFrame,
                         ViewFactory makeView)
    : resourceId_(resourceId), makeDocument_(std::move(makeDocument)),
      makeFrame_(std::move(makeFrame)), makeView_(std::move(makeView)) {}

DocTemplate::~DocTemplate() {
    // A document calls its template from its destructor, so those that outlive the template must
    // lose the pointer here.
    for (Document* document : documents_)
        document->template_ = nullptr;
}

// Skips one '\n' per field. For "A\nB\nC" and index 1 the first break is at 1, so start becomes 2;
// the next break at 3 gives a length of 1 and the result "B". For the last field find gives npos,
// and substr cuts the huge length at the end of the string.
std::string DocTemplate::GetDocString(DocStringIndex index) const {
    size_t start = 0;
    for (int field = 0; field < index; ++field) {
        start = docString_.find('\n', start);
        if (start == std::string::npos)
            return {};
        ++start;
    }
    return docString_.substr(start, docString_.find('\n', start) - start);
}

void DocTemplate::AddDocument(Document* document) {
    documents_.push_back(document);
    document->template_ = this;
}

void DocTemplate::RemoveDocument(Document* document) {
    auto found = std::find(documents_.begin(), documents_.end(), document);
    if (found != documents_.end())
        documents_.erase(found);
    // Cleared even when the document was not in the list.
    document->template_ = nullptr;
}

Document* DocTemplate::CreateNewDocument() {
    Document* document = makeDocument_ ? makeDocument_() : nullptr;
    if (document)
        AddDocument(document);
    return document;
}

MDIChildWnd* DocTemplate::CreateNewFrame(Document* document) {
    MDIChildWnd* frame = makeFrame_ ? makeFrame_() : nullptr;
    if (!frame)
        return nullptr;
    if (View* view = makeView_ ? makeView_() : nullptr) {
        // The frame gets the view first, because AddView numbers and titles the frames it reaches
        // through its views.
        frame->SetPane(view);
        if (document)
            document->AddView(view);
    }
    if (QMdiArea* area = MainMdiArea()) {
        QMdiSubWindow* outer = area->addSubWindow(frame);
        DropWindowMenuKeys(outer);
        SizeWhenFirstRestored(outer);
    }
    return frame;
}

void DocTemplate::InitialUpdateFrame(MDIChildWnd* frame, Document* document, bool makeVisible) {
    frame->InitialUpdateFrame(document, makeVisible);
}

Document* DocTemplate::OpenDocumentFile(const std::string& path, bool makeVisible) {
    Document* document = CreateNewDocument();
    if (!document)
        return nullptr;
    // The document must not go while its frame is being made.
    const bool autoDelete = document->autoDelete;
    // With autoDelete on, a document that loses its last view closes and deletes itself, and the
    // code below still uses it. The old value comes back once the frame is made or has failed.
    document->autoDelete = false;
    MDIChildWnd* frame = CreateNewFrame(document);
    document->autoDelete = autoDelete;
    if (!frame) {
        // No frame is there to take the document along, so it is deleted directly; its destructor
        // removes it from the list.
        delete document;
        return nullptr;
    }
    // An open shows one share for reading the file and laying out its
    // windows, most of it the reading.
    std::optional<LongWork::Steps> steps;
    if (path.empty()) {
        // Titled before OnNewDocument runs, so that call already sees the title and may replace
        // it.
        SetDefaultTitle(document);
        bool made = false;
        try {
            made = document->OnNewDocument();
        } catch (...) {
            // Destroying the frame takes its view away, and losing the last view makes the
            // document delete itself. A delete here as well would free it twice.
            frame->DestroyWindow();
            throw;
        }
        if (!made) {
            frame->DestroyWindow();
            return nullptr;
        }
    } else {
        bool opened = false;
        steps.emplace();
        steps->Next(kReadingPercent);
        try {
            // Lives only inside the try block, so the wait cursor is gone before a failed frame is
            // destroyed.
            const WaitCursor wait;
            opened = document->OnOpenDocument(path);
        } catch (...) {
            frame->DestroyWindow();
            throw;
        }
        if (!opened) {
            frame->DestroyWindow();
            return nullptr;
        }
        // The path is set only after a successful open, so a failed one never names the document.
        document->SetPathName(path);
        steps->Next(100);
    }
    // Runs after the content is in place, so the views get their first update with the document
    // filled.
    InitialUpdateFrame(frame, document, makeVisible);
    return document;
}

void DocTemplate::SetDefaultTitle(Document* document) {
    std::string name = GetDocString(docName);
    if (name.empty())
        name = "Untitled";
    // Counts before use: "Report" gives "Report1", then "Report2". Numbers are not used again
    // after a close or a failed start.
    document->SetTitle(name + std::to_string(++untitledCount_));
}

void DocTemplate::CloseAllDocuments() {
    // Closing a document can remove it from documents_, so the loop runs over a copy.
    const std::vector<Document*> documents = documents_;
    for (Document* document : documents) {
        // Closing one document may have taken others with it. The pointer is only compared until
        // it is found in the live list.
        if (std::find(documents_.begin(), documents_.end(), document) != documents_.end())
            document->OnCloseDocument();
    }
}

bool DocTemplate::SaveAllModified() {
    const std::vector<Document*> documents = documents_;
    for (Document* document : documents) {
        // One refusal stops the round, and the documents after it are not asked.
        if (!document->SaveModified())
            return false;
    }
    return true;
}
