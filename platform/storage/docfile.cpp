#include "platform/storage/docfile.h"

#include "platform/storage/compoundwriter.h"
#include "platform/storage/storagemode.h"

Docfile::Docfile(std::unique_ptr<StorageFile> file, std::shared_ptr<Element> root, DWORD mode,
                 bool dirty)
    : file_(std::move(file)), root_(std::move(root)), mode_(mode), dirty_(dirty) {}

HRESULT Docfile::Commit(DWORD flags) {
    constexpr DWORD kKnownFlags =
        STGC_OVERWRITE | STGC_ONLYIFCURRENT | STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE;
    if ((flags & ~kKnownFlags) != 0)
        return STG_E_INVALIDFLAG;
    // A root opened for reading has nothing to commit.
    if (!ModeCanWrite(mode_) || !dirty_)
        return S_OK;
    if ((flags & STGC_ONLYIFCURRENT) && !file_->IsCurrent())
        return STG_E_NOTCURRENT;
    std::vector<BYTE> bytes;
    HRESULT hr = WriteCompoundFile(*root_, &bytes);
    if (SUCCEEDED(hr))
        hr = file_->Replace(bytes);
    if (SUCCEEDED(hr))
        dirty_ = false;
    return hr;
}
