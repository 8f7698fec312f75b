#pragma once
// The class library's compound-file document: a document stored as a
// compound file (structured storage). Opening keeps the file's root storage
// open in a transaction for as long as the document has it, which locks the
// file against other writers; saving writes through that storage, or through
// a new one for another path, which then becomes the document's. The
// document's own LoadFromStorage and SaveToStorage read and write the
// streams; the framework itself writes none of its own.

#include "platform/storage/storage.h"
#include "platform/ui/document.h"

#include <memory>

class CompoundFileDocument : public Document {
public:
    CompoundFileDocument();
    // Lets its storage go.
    ~CompoundFileDocument() override;

    // The root storage of the document's file, or null (a new document, or
    // after a failed open).
    const std::shared_ptr<Storage>& GetRootStorage() const { return rootStorage_; }
    // Lets the root storage go, and with it the lock on the file.
    void ReleaseFile();

    // Empties the document and lets its file go.
    bool OnNewDocument() override;
    // Opens the file's root storage read-write (read-only when the file
    // cannot be written), empties the document, LoadFromStorage. A failure
    // of the class library's kinds is reported (AFX_IDP_FAILED_TO_OPEN_DOC)
    // and gives false; any other passes on. After a failure the document is
    // empty and has no file.
    bool OnOpenDocument(const std::string& path) override;
    // Saves through the open root storage when the path is the document's
    // own, else through a new file's; SaveToStorage writes and commits. The
    // new storage becomes the document's unless a copy was saved. A failure
    // of the class library's kinds is reported (AFX_IDP_FAILED_TO_SAVE_DOC)
    // and gives false; any other passes on. Until the commit the file on disk
    // is as it was; after a failure the file being built is gone before the
    // report (the open root storage reverted, a new one let go), so
    // SaveToStorage must write the whole document each time. False at once
    // while long work (another save) runs. A change made while the file is
    // written leaves the document modified.
    bool OnSaveDocument(const std::string& path) override;
    void OnCloseDocument() override;

    // Reads the document from GetRootStorage(); the base reads nothing.
    virtual void LoadFromStorage() {}
    // Writes the document into GetRootStorage() and commits it; the base
    // only commits (STGC_ONLYIFCURRENT). Failures are thrown.
    virtual void SaveToStorage();

    // The modes of the root storage.
    static constexpr DWORD kOpenMode = STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_DENY_WRITE;
    static constexpr DWORD kReadOnlyMode = STGM_READ | STGM_SHARE_DENY_WRITE;
    static constexpr DWORD kCreateMode = kOpenMode | STGM_CREATE;

protected:
    // For a SaveToStorage that takes what it writes from the document first
    // and writes it while the user may go on: the document as it is now is
    // what is saved, and a change from now on leaves it modified after the
    // save. Without the call, it is as it was when the save began.
    void SavingContentAsItIsNow() { savedChanges_ = Changes(); }

private:
    std::shared_ptr<Storage> rootStorage_;
    // Changes() when what is saved was taken.
    uint64_t savedChanges_ = 0;
};
