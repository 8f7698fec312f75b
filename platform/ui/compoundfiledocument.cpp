/*
 * Ties a document to the root storage of its file while it is opened, saved and closed. The
 * storage pointer is the state all steps share: an open replaces it, a save commits through it or
 * swaps in a new one, and a close drops it. Both open and save put the storage right before they
 * report a failure, and they rethrow exceptions the class library does not know.
 */
#include "platform/ui/compoundfiledocument.h"

#include "platform/ui/documentexceptions.h"
#include "platform/ui/longwork.h"

CompoundFileDocument::CompoundFileDocument() = default;

CompoundFileDocument::~CompoundFileDocument() {
    ReleaseFile();
}

void CompoundFileDocument::ReleaseFile() {
    rootStorage_.reset();
}

bool CompoundFileDocument::OnNewDocument() {
    ReleaseFile();
    return Document::OnNewDocument();
}

bool CompoundFileDocument::OnOpenDocument(const std::string& path) {
    // The old storage goes first, so opening the same path again does not run into this document's
    // own lock.
    ReleaseFile();
    DeleteContents();
    // The flag stays set while the load runs and is cleared only once it has succeeded.
    SetModifiedFlag(true);
    try {
        HRESULT hr = StgOpenStorage(path, kOpenMode, &rootStorage_);
        // Only a refused access is tried again read-only; other errors, such as a missing file, go
        // straight to the exception.
        if (hr == STG_E_ACCESSDENIED)
            hr = StgOpenStorage(path, kReadOnlyMode, &rootStorage_);
        if (FAILED(hr)) {
            rootStorage_.reset();
            throw PlatformOleException{hr};
        }
        LoadFromStorage();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // Releasing comes before the report, so the file is no longer held while the message is on
        // the screen.
        ReleaseFile();
        DeleteContents();
        if (!IsPlatformDocumentException(failure))
            throw;
        ReportSaveLoadException(path, failure, false, AFX_IDP_FAILED_TO_OPEN_DOC);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CompoundFileDocument::OnSaveDocument(const std::string& path) {
    // A save (or an open) is under way: its file is not written twice.
    if (LongWork::Running())
        return false;
    const bool sameAsLoad = rootStorage_ && path == GetPathName();
    // A second reference keeps the earlier file open while rootStorage_ points to a new one, so it
    // can be put back after a failure or a saved copy.
    std::shared_ptr<Storage> original = rootStorage_;
    // The mark to compare with after the save: if Changes() gives 7 here and 8 at the end, the
    // document stays modified. SaveToStorage may move the mark through SavingContentAsItIsNow.
    savedChanges_ = Changes();
    try {
        if (!sameAsLoad) {
            std::shared_ptr<Storage> created;
            const HRESULT hr = StgCreateDocfile(path, kCreateMode, &created);
            if (FAILED(hr))
                throw PlatformOleException{hr};
            rootStorage_ = created;
        }
        SaveToStorage();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // The file being written goes before the user hears why: a disk it
        // filled is free again. The next save writes everything anew.
        if (sameAsLoad)
            rootStorage_->Revert();
        rootStorage_ = original;
        if (!IsPlatformDocumentException(failure))
            throw;
        ReportSaveLoadException(path, failure, true, AFX_IDP_FAILED_TO_SAVE_DOC);
        return false;
    }
    // A copy was saved: the document goes back to its own storage, and the reference to the copy's
    // is dropped.
    if (!remember_)
        rootStorage_ = original;
    if (Changes() == savedChanges_)
        SetModifiedFlag(false);
    return true;
}

void CompoundFileDocument::OnCloseDocument() {
    ReleaseFile();
    Document::OnCloseDocument();
}

void CompoundFileDocument::SaveToStorage() {
    // Without a root storage there is nothing to commit, and E_UNEXPECTED makes that fail like any
    // other storage error.
    const HRESULT hr = rootStorage_ ? rootStorage_->Commit(STGC_ONLYIFCURRENT) : E_UNEXPECTED;
    if (FAILED(hr))
        throw PlatformOleException{hr};
}
