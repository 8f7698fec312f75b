#pragma once
// A storage inside a compound file, with the methods and results of
// IStorage, and the two calls that open a compound file's root storage.
//
// A root opened for writing is transacted: changes go to the tree in memory
// and, for large streams, to the new file being built beside the old one;
// Commit puts that file in place at once (the old file stays as it was until
// then, and after any failure). The file is locked for the root's
// lifetime: writers exclusively, readers that deny writing shared, so a
// second opening, here or in another process, gets STG_E_LOCKVIOLATION.
// Storages and streams inside it are opened exclusively and keep the root
// alive; an element replaced while open fails with STG_E_REVERTED.

#include "platform/storage/docfile.h"
#include "platform/storage/storagetypes.h"
#include "platform/win/hresult.h"

#include <filesystem>
#include <vector>

class Stream;

class Storage {
public:
    // Made by StgCreateDocfile, StgOpenStorage, CreateStorage and OpenStorage.
    Storage(std::shared_ptr<Docfile> docfile, std::shared_ptr<Element> element, DWORD mode,
            int depth);
    ~Storage();
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    // With STGM_CREATE an element of that name is replaced, otherwise it
    // gives STG_E_FILEALREADYEXISTS.
    HRESULT CreateStream(const char16_t* name, DWORD mode, std::shared_ptr<Stream>* stream);
    // STG_E_FILENOTFOUND when there is no stream of that name.
    HRESULT OpenStream(const char16_t* name, DWORD mode, std::shared_ptr<Stream>* stream);
    HRESULT CreateStorage(const char16_t* name, DWORD mode, std::shared_ptr<Storage>* storage);
    HRESULT OpenStorage(const char16_t* name, DWORD mode, std::shared_ptr<Storage>* storage);

    // The root writes the file (STGC_ONLYIFCURRENT: STG_E_NOTCURRENT when the
    // file was changed behind its back); a storage inside it is part of the
    // root's transaction and has nothing of its own to commit.
    HRESULT Commit(DWORD flags);
    // The root drops what changed since its last commit (Docfile::Revert);
    // a storage inside it has nothing of its own to drop.
    HRESULT Revert();

    // The elements directly inside, in the format's order.
    HRESULT EnumElements(std::vector<ElementStat>* elements);
    // The root's name is its file's path.
    HRESULT Stat(ElementStat* stat, DWORD flags);

private:
    HRESULT CreateElement(const char16_t* name, DWORD mode, Element::Kind kind,
                          std::shared_ptr<Element>* element);
    HRESULT OpenElement(const char16_t* name, DWORD mode, Element::Kind kind,
                        std::shared_ptr<Element>* element);
    template <typename Object>
    HRESULT OpenObject(const char16_t* name, DWORD mode, bool creating,
                       std::shared_ptr<Object>* object);
    bool IsRoot() const { return element_ == docfile_->root(); }

    std::shared_ptr<Docfile> docfile_;
    std::shared_ptr<Element> element_;
    DWORD mode_;
    int depth_;
};

// Creates a compound file, or with STGM_CREATE starts one to replace the
// file at `path` on Commit. The mode must ask for writing in a transaction.
HRESULT StgCreateDocfile(const std::filesystem::path& path, DWORD mode,
                         std::shared_ptr<Storage>* storage);

// Opens the root storage of an existing compound file: STG_E_FILENOTFOUND,
// STG_E_LOCKVIOLATION, STG_E_FILEALREADYEXISTS for a file that is no compound
// file, STG_E_DOCFILECORRUPT for a damaged one, ...
HRESULT StgOpenStorage(const std::filesystem::path& path, DWORD mode,
                       std::shared_ptr<Storage>* storage);
