#pragma once
// What a root storage and everything opened inside it share: the file with
// its lock, the element tree being worked on, the space where changed
// streams keep their bytes, and the root's transaction.

#include "platform/storage/element.h"
#include "platform/storage/storagefile.h"
#include "platform/storage/streamspace.h"

class Docfile {
public:
    // `dirty`: the tree differs from the file from the start (a created root).
    Docfile(std::unique_ptr<StorageFile> file, std::shared_ptr<Element> root, DWORD mode,
            bool dirty);

    // Writes the tree as a new file in the old one's place (STGC_* flags).
    // A failure leaves the changes to commit again, in the file being built.
    HRESULT Commit(DWORD flags);
    // Drops the changes since the last commit, and with them the file being
    // built (closed, and gone from the disk): the tree is the committed
    // file's again (empty for a created root not yet committed). What was
    // opened in it fails with STG_E_REVERTED from then on.
    HRESULT Revert();

    void MarkDirty() { dirty_ = true; }

    const std::shared_ptr<Element>& root() const { return root_; }
    DWORD mode() const { return mode_; }
    const StorageFile& file() const { return *file_; }
    StreamSpace& space() { return space_; }

private:
    std::unique_ptr<StorageFile> file_;
    std::shared_ptr<Element> root_;
    DWORD mode_;
    bool dirty_;
    // The tree was read from the file, or committed to it.
    bool committed_;
    StreamSpace space_;
};
