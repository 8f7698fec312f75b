/*
 * Carries a document through its life: its views and frames, its title and path, and the questions
 * and messages around saving and closing. The File commands lead to DoSave, which settles the name
 * and leaves the writing to OnSaveDocument; closing asks through SaveModified first. The document
 * deletes itself when its last view goes or it is closed while autoDelete is set, so callers must
 * not touch it after that. While long work runs, closing and the question about changes are
 * refused. Failures arrive as exceptions and are mapped to a message id, then to a text.
 */
#include "platform/ui/document.h"

#include "platform/ui/dialogcontrols.h"
#include "platform/ui/docmanager.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/documentexceptions.h"
#include "platform/ui/filecommands.h"
#include "platform/ui/longwork.h"
#include "platform/ui/mdichildwnd.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/qtext.h"
#include "platform/ui/uiapplication.h"
#include "platform/ui/view.h"
#include "platform/ui/waitcursor.h"

#include <QFile>

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>
#include <unistd.h>

namespace {

// Fills the first "%1" only, and a "%1" inside the value itself is left alone. A text without the
// mark comes back unchanged.
std::string FillPercentOne(std::string text, const std::string& value) {
    const size_t at = text.find("%1");
    if (at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

// The frames showing the document, each once, in the order of its views.
std::vector<MDIChildWnd*> FramesOf(const std::vector<View*>& views) {
    // Several views can share a frame. The linear search keeps the order of the views, which the
    // window numbers follow.
    std::vector<MDIChildWnd*> frames;
    for (View* view : views) {
        MDIChildWnd* frame = view->GetParentFrame();
        if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end())
            frames.push_back(frame);
    }
    return frames;
}

std::filesystem::path FileSystemPath(const std::string& path) {
    return std::filesystem::path(path);
}

} // namespace

// "/tmp/a.txt" gives "a.txt"; a path without a slash is returned whole, and one ending in a slash
// gives an empty title.
std::string FileTitleOfPath(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FileTitleOfPathAnsi(const std::string& path) {
    return AnsiFromQString(QFile::decodeName(FileTitleOfPath(path).c_str()));
}

// The type behind an exception_ptr can only be learned by throwing it again. The pointer must not
// be null.
bool IsPlatformDocumentException(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const PlatformFileException&) {
        return true;
    } catch (const PlatformArchiveException&) {
        return true;
    } catch (const PlatformOleException&) {
        return true;
    } catch (const PlatformUserException&) {
        return true;
    } catch (...) {
        return false;
    }
}

Document::Document() {
    // The File menu's commands for the active document.
    Commands().OnCommand(ID_FILE_SAVE, [this] { DoFileSave(); });
    Commands().OnCommand(ID_FILE_SAVE_AS, [this] { DoSave({}); });
    // OnCloseDocument may delete the document, and this handler with it, so it has to be the last
    // step.
    Commands().OnCommand(ID_FILE_CLOSE, [this] {
        if (SaveModified())
            OnCloseDocument();
    });
}

Document::~Document() {
    // Views may outlive the document and must not keep pointing to it.
    for (View* view : views_)
        view->document_ = nullptr;
    if (template_)
        template_->RemoveDocument(this);
}

void Document::SetTitle(const std::string& title) {
    title_ = title;
    for (MDIChildWnd* frame : FramesOf(views_))
        frame->OnUpdateFrameTitle(true);
}

// Stores an absolute path tidied as text only: "/a/./b/../c.txt" becomes "/a/c.txt", and symbolic
// links are not followed. If no absolute path can be made, the path is kept as given. The title is
// replaced by the file name.
void Document::SetPathName(const std::string& path, bool addToRecentFiles) {
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(FileSystemPath(path), error);
    pathName_ = error ? path : full.lexically_normal().string();
    SetTitle(FileTitleOfPathAnsi(pathName_));
    if (addToRecentFiles) {
        // Both the application and its list of recent files may be absent.
        if (UiApplication* app = UiApplication::Instance(); app && app->RecentFiles())
            app->RecentFiles()->Add(pathName_);
    }
}

void Document::AddView(View* view) {
    if (view->document_ == this)
        return;
    // A view belongs to one document at a time. Taking it from its old one may close that document
    // if this was its last view.
    if (view->document_)
        view->document_->RemoveView(view);
    views_.push_back(view);
    view->document_ = this;
    UpdateFrameCounts();
}

void Document::RemoveView(View* view) {
    auto found = std::find(views_.begin(), views_.end(), view);
    if (found == views_.end())
        return;
    views_.erase(found);
    view->document_ = nullptr;
    // The last view is gone: OnCloseDocument may delete this object, so the function returns
    // without touching a member again.
    if (views_.empty() && autoDelete) {
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

void Document::UpdateAllViews(View* sender, LPARAM hint, QObject* hintObject) {
    // An OnUpdate may add or remove views, so the loop runs over a copy. A null sender leaves no
    // view out.
    const std::vector<View*> views = views_;
    for (View* view : views) {
        if (view != sender)
            view->OnUpdate(sender, hint, hintObject);
    }
}

void Document::UpdateFrameCounts() {
    const std::vector<MDIChildWnd*> frames = FramesOf(views_);
    // A single frame gets 0, which stands for no number and is never counted up; three frames get
    // 1, 2 and 3.
    int number = frames.size() > 1 ? 1 : 0;
    for (MDIChildWnd* frame : frames) {
        frame->windowNumber = number;
        if (number)
            ++number;
        frame->OnUpdateFrameTitle(true);
    }
}

bool Document::OnNewDocument() {
    // Emptied before the flag is cleared, so a change flagged by DeleteContents does not leave a
    // new document modified.
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

void Document::OnCloseDocument() {
    const bool deleteAfter = autoDelete;
    // Switched off while the views go; otherwise RemoveView would call this function again at the
    // last view and delete the document in the middle of the loop.
    autoDelete = false;
    while (!views_.empty()) {
        // Takes the front anew each time, because destroying a frame can remove several views. If
        // this view has already left the list, the RemoveView below only compares the pointer and
        // returns.
        View* view = views_.front();
        if (MDIChildWnd* frame = view->GetParentFrame()) {
            PreCloseFrame(frame);
            frame->DestroyWindow();
        }
        // A view outside any frame, or one its frame did not let go.
        RemoveView(view);
    }
    autoDelete = deleteAfter;
    DeleteContents();
    // Comes last, as no member may be used afterwards.
    if (deleteAfter)
        delete this;
}

bool Document::SaveModified() {
    // Nothing closes under a save or an open, whose work goes on answering
    // the user's commands.
    if (LongWork::Running())
        return false;
    if (!IsModified())
        return true;
    // The question names the file, else the title, else the "Untitled" text.
    std::string name = pathName_.empty() ? title_ : FileTitleOfPathAnsi(pathName_);
    if (name.empty())
        name = FormatSaveLoadMessage(AFX_IDS_UNTITLED, {});
    switch (AfxMessageBox(FormatSaveLoadMessage(AFX_IDP_ASK_TO_SAVE, name), MB_YESNOCANCEL,
                          AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL:
        return false;
    case IDYES:
        // A save that fails or is cancelled gives false, so the caller does not close and the
        // changes are kept.
        return DoFileSave();
    default:
        // The answer No lets the caller go on without saving.
        return true;
    }
}

bool Document::DoFileSave() {
    // A name is asked for when there is none yet or when the existing file cannot be written. A
    // path whose file has vanished is saved to directly.
    if (pathName_.empty() || (std::filesystem::exists(FileSystemPath(pathName_)) &&
                              access(pathName_.c_str(), W_OK) != 0))
        return DoSave({});
    return DoSave(pathName_);
}

// An empty path means that the user is asked. With replace false a copy is written, and the
// document keeps its own path and title.
bool Document::DoSave(const std::string& path, bool replace) {
    std::string newName = path;
    if (newName.empty()) {
        newName = pathName_;
        if (replace && newName.empty()) {
            // Cuts the title at the first character unfit for a proposed name: "Report 1" gives
            // "Report", and the extension ".abc" makes it "Report.abc". A title without such a
            // character is taken whole.
            const std::string title = title_.substr(0, title_.find_first_of(" #%;/\\"));
            newName = QFile::encodeName(QStringFromAnsi(title)).toStdString();
            const std::string extension =
                template_ ? template_->GetDocString(DocTemplate::filterExt) : std::string();
            if (!extension.empty() && extension[0] == '.')
                newName += extension;
        }
        DocManager* manager = DocManager::Current();
        // Without a manager there is no dialog to ask with, and the save counts as cancelled.
        if (!manager ||
            !manager->DoPromptFileName(newName, replace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                                       OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, false, template_))
            return false;
    }
    // A failed save leaves no file where there was none; a file that was
    // there is the user's and stays.
    const bool removeOnFailure = path.empty() && !std::filesystem::exists(FileSystemPath(newName));
    // The error code keeps a failed removal from throwing over the failure that led here. A file
    // that was never made is no error either.
    auto removeMadeFile = [&] {
        std::error_code ignored;
        if (removeOnFailure)
            std::filesystem::remove(FileSystemPath(newName), ignored);
    };
    bool saved = false;
    {
        const WaitCursor wait;
        // Tells OnSaveDocument whether the new file becomes the document's own;
        // CompoundFileDocument reads it to choose the storage it keeps. It must return to true on
        // both ways out, or a later direct save would be taken for a copy.
        remember_ = replace;
        try {
            saved = OnSaveDocument(newName);
        } catch (...) {
            remember_ = true;
            removeMadeFile();
            throw;
        }
        remember_ = true;
    }
    if (!saved) {
        removeMadeFile();
        return false;
    }
    if (replace)
        SetPathName(newName);
    return true;
}

bool Document::CanCloseFrame(MDIChildWnd* frame) {
    // Nothing closes under a save or an open.
    if (LongWork::Running())
        return false;
    // A view in another frame means the document stays open, so this frame may close without a
    // question. When all views are in this one, closing it would lose the changes, and the user is
    // asked.
    for (View* view : views_) {
        if (view->GetParentFrame() != frame)
            return true;
    }
    return SaveModified();
}

UINT Document::SaveLoadMessageId(std::exception_ptr failure, bool saving, UINT defaultId) {
    try {
        std::rethrow_exception(failure);
    } catch (const PlatformUserException&) {
        // 0 means there is nothing to report; ReportSaveLoadException then shows no message.
        return 0;
    } catch (const PlatformArchiveException& e) {
        switch (e.cause) {
        // Data that ends too early or cannot be understood is reported as a wrong format; other
        // archive causes get the caller's general message.
        case PlatformArchiveException::endOfFile:
        case PlatformArchiveException::badIndex:
        case PlatformArchiveException::badClass:
        case PlatformArchiveException::badSchema:
            return AFX_IDP_FAILED_INVALID_FORMAT;
        default:
            return defaultId;
        }
    } catch (const PlatformFileException& e) {
        switch (e.cause) {
        case PlatformFileException::fileNotFound:
        case PlatformFileException::badPath:
            return AFX_IDP_FAILED_INVALID_PATH;
        case PlatformFileException::accessDenied:
            // The same cause needs two texts: one says that the file cannot be written, the other
            // that it cannot be read.
            return saving ? AFX_IDP_FAILED_ACCESS_WRITE : AFX_IDP_FAILED_ACCESS_READ;
        case PlatformFileException::diskFull:
            return AFX_IDP_FAILED_DISK_FULL;
        default:
            return defaultId;
        }
    } catch (...) {
        // Storage errors (PlatformOleException) end up here too, so they get the general open or
        // save message.
        return defaultId;
    }
}

std::string Document::FormatSaveLoadMessage(UINT id, const std::string& name) {
    static const std::map<UINT, const char*> kTexts = {
        {AFX_IDS_UNTITLED, "Untitled"},
        {AFX_IDP_FAILED_TO_OPEN_DOC, "Failed to open document."},
        {AFX_IDP_FAILED_TO_SAVE_DOC, "Failed to save document."},
        {AFX_IDP_ASK_TO_SAVE, "Save changes to %1?"},
        {AFX_IDP_FAILED_INVALID_FORMAT, "Unexpected file format."},
        {AFX_IDP_FAILED_INVALID_PATH,
         "%1\nCannot find this file.\nPlease verify that the correct path and file name are "
         "given."},
        {AFX_IDP_FAILED_DISK_FULL, "Destination disk drive is full."},
        {AFX_IDP_FAILED_ACCESS_READ, "Unable to read from %1, it is opened by someone else."},
        {AFX_IDP_FAILED_ACCESS_WRITE,
         "Unable to write to %1, it is read-only or opened by someone else."},
    };
    auto found = kTexts.find(id);
    // An id without a text gives an empty string.
    const std::string text = found == kTexts.end() ? std::string() : found->second;
    return FillPercentOne(text, name);
}

void Document::ReportSaveLoadException(const std::string& path, std::exception_ptr failure,
                                       bool saving, UINT defaultId) {
    const UINT id = SaveLoadMessageId(failure, saving, defaultId);
    if (id == 0)
        return;
    // Only the file name goes into the text: for "/data/plan.doc" not found, the message starts
    // with "plan.doc" and not the whole path.
    AfxMessageBox(FormatSaveLoadMessage(id, FileTitleOfPathAnsi(path)), MB_ICONEXCLAMATION, id);
}
