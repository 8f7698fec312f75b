/*
 * Carries out the transaction of a root storage. Commit brings the large streams' bytes into a
 * pending file, has CompoundLayout make the rest and puts that file in the old one's place; Revert
 * drops the working tree and reads the committed file again. Both steer by dirty_ and committed_,
 * and both keep the same root element, so whoever shares it sees the outcome.
 */
#include "platform/storage/docfile.h"

#include "platform/storage/compoundformat.h"
#include "platform/storage/compoundreader.h"
#include "platform/storage/compoundwriter.h"
#include "platform/storage/storagemode.h"

namespace {

template <typename Visit> HRESULT ForEachStream(Element& storage, Visit visit) {
    for (auto& [name, child] : storage.children) {
        HRESULT hr = child->IsStorage() ? ForEachStream(*child, visit) : visit(*child);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

} // namespace

// The callback holds this, so a Docfile has to stay where it was built. A root that starts dirty
// has no committed state to go back to.
Docfile::Docfile(std::unique_ptr<StorageFile> file, std::shared_ptr<Element> root, DWORD mode,
                 bool dirty)
    : file_(std::move(file)), root_(std::move(root)), mode_(mode), dirty_(dirty),
      committed_(!dirty), space_([this](std::unique_ptr<PendingFile>* pending) {
          return file_->MakePending(pending);
      }) {}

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
    CompoundLayout layout(*root_);
    if (HRESULT hr = layout.Check(); FAILED(hr))
        return hr;
    // Large streams' bytes lie in the new file already, or go there now.
    HRESULT hr = ForEachStream(*root_, [&](Element& stream) {
        // A stream of 4096 bytes gets sectors of its own; one of 4095 is written with the tail.
        return space_.Settle(stream.data, stream.data.size() >= cfb::kMiniStreamCutoff);
    });
    PendingFile* pending = nullptr;
    if (SUCCEEDED(hr))
        hr = space_.Pending(&pending);
    if (FAILED(hr))
        return hr;
    // Taken only after every stream has settled, since the tail starts right behind their bytes.
    uint64_t dataEnd = pending->NextExtentStart();
    std::vector<BYTE> header, tail;
    hr = layout.Finish(
        dataEnd, [](const Element& stream) -> const auto& { return stream.data.extents(); },
        &header, &tail);
    if (SUCCEEDED(hr))
        hr = pending->WriteAt(dataEnd, tail);
    if (SUCCEEDED(hr))
        hr = pending->WriteAt(0, header);
    if (SUCCEEDED(hr))
        hr = file_->Replace(*pending);
    if (FAILED(hr)) {
        // The structures go again; the streams' bytes stay for the next try.
        pending->SetEnd(pending->end());
        return hr;
    }
    space_.Published();
    dirty_ = false;
    committed_ = true;
    return S_OK;
}

HRESULT Docfile::Revert() {
    if (!ModeCanWrite(mode_) || !dirty_)
        return S_OK;
    // Objects opened earlier may still share these elements after the map is cleared, so they are
    // marked first.
    for (auto& [name, child] : root_->children)
        RevertElementTree(*child);
    root_->children.clear();
    space_.Published();
    // Stays set if the read below fails, so that another Revert tries again instead of returning
    // early.
    dirty_ = true;
    if (!committed_)
        return S_OK;
    CompoundFileContents contents;
    HRESULT hr = ReadCompoundFile(FileSource(file_->handle(), file_->Size()), &contents);
    if (FAILED(hr))
        return hr;
    Element& committed = *contents.root;
    // Copied into the existing root, because others hold a pointer to it.
    root_->clsid = committed.clsid;
    root_->stateBits = committed.stateBits;
    root_->creationTime = committed.creationTime;
    root_->modifiedTime = committed.modifiedTime;
    root_->children = std::move(committed.children);
    dirty_ = false;
    return S_OK;
}
