#include "platform/storage/storage.h"

#include "platform/storage/compoundreader.h"
#include "platform/storage/compoundwriter.h"
#include "platform/storage/storagemode.h"
#include "platform/storage/stream.h"

#include <new>

namespace {

template <typename Work> HRESULT GuardMemory(Work work) {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

} // namespace

Storage::Storage(std::shared_ptr<Docfile> docfile, std::shared_ptr<Element> element, DWORD mode,
                 int depth)
    : docfile_(std::move(docfile)), element_(std::move(element)), mode_(mode), depth_(depth) {
    if (!IsRoot())
        element_->open = true;
}

Storage::~Storage() {
    if (!IsRoot())
        element_->open = false;
}

HRESULT Storage::CreateElement(const char16_t* name, DWORD mode, Element::Kind kind,
                               std::shared_ptr<Element>* element) {
    if (element_->reverted)
        return STG_E_REVERTED;
    if (HRESULT hr = CheckElementName(name); FAILED(hr))
        return hr;
    if (HRESULT hr = CheckElementMode(mode, true, kind == Element::Kind::Stream); FAILED(hr))
        return hr;
    if (!ModeCanWrite(mode_))
        return STG_E_ACCESSDENIED;
    if (kind == Element::Kind::Storage && depth_ >= kMaxStorageDepth)
        return STG_E_INVALIDFUNCTION;
    return GuardMemory([&] {
        auto& children = element_->children;
        if (auto old = children.find(std::u16string_view(name)); old != children.end()) {
            if (!(mode & STGM_CREATE))
                return STG_E_FILEALREADYEXISTS;
            if (old->second->open)
                return STG_E_ACCESSDENIED;
            RevertElementTree(*old->second);
            children.erase(old);
        }
        *element = std::make_shared<Element>(kind, name);
        children.emplace((*element)->name, *element);
        docfile_->MarkDirty();
        return S_OK;
    });
}

HRESULT Storage::OpenElement(const char16_t* name, DWORD mode, Element::Kind kind,
                             std::shared_ptr<Element>* element) {
    if (element_->reverted)
        return STG_E_REVERTED;
    if (!name)
        return STG_E_INVALIDPOINTER;
    if (HRESULT hr = CheckElementMode(mode, false, kind == Element::Kind::Stream); FAILED(hr))
        return hr;
    if (ModeCanWrite(mode) && !ModeCanWrite(mode_))
        return STG_E_ACCESSDENIED;
    auto found = element_->children.find(std::u16string_view(name));
    if (found == element_->children.end() || found->second->kind != kind)
        return STG_E_FILENOTFOUND;
    if (found->second->open)
        return STG_E_ACCESSDENIED;
    *element = found->second;
    return S_OK;
}

HRESULT Storage::CreateStream(const char16_t* name, DWORD mode, std::shared_ptr<Stream>* stream) {
    if (!stream)
        return STG_E_INVALIDPOINTER;
    stream->reset();
    std::shared_ptr<Element> element;
    HRESULT hr = CreateElement(name, mode, Element::Kind::Stream, &element);
    if (SUCCEEDED(hr))
        *stream = std::make_shared<Stream>(docfile_, element, mode);
    return hr;
}

HRESULT Storage::OpenStream(const char16_t* name, DWORD mode, std::shared_ptr<Stream>* stream) {
    if (!stream)
        return STG_E_INVALIDPOINTER;
    stream->reset();
    std::shared_ptr<Element> element;
    HRESULT hr = OpenElement(name, mode, Element::Kind::Stream, &element);
    if (SUCCEEDED(hr))
        *stream = std::make_shared<Stream>(docfile_, element, mode);
    return hr;
}

HRESULT Storage::CreateStorage(const char16_t* name, DWORD mode,
                               std::shared_ptr<Storage>* storage) {
    if (!storage)
        return STG_E_INVALIDPOINTER;
    storage->reset();
    std::shared_ptr<Element> element;
    HRESULT hr = CreateElement(name, mode, Element::Kind::Storage, &element);
    if (SUCCEEDED(hr))
        *storage = std::make_shared<Storage>(docfile_, element, mode, depth_ + 1);
    return hr;
}

HRESULT Storage::OpenStorage(const char16_t* name, DWORD mode, std::shared_ptr<Storage>* storage) {
    if (!storage)
        return STG_E_INVALIDPOINTER;
    storage->reset();
    std::shared_ptr<Element> element;
    HRESULT hr = OpenElement(name, mode, Element::Kind::Storage, &element);
    if (SUCCEEDED(hr))
        *storage = std::make_shared<Storage>(docfile_, element, mode, depth_ + 1);
    return hr;
}

HRESULT Storage::Commit(DWORD flags) {
    if (element_->reverted)
        return STG_E_REVERTED;
    return IsRoot() ? docfile_->Commit(flags) : S_OK;
}

HRESULT Storage::EnumElements(std::vector<ElementStat>* elements) {
    if (!elements)
        return STG_E_INVALIDPOINTER;
    if (element_->reverted)
        return STG_E_REVERTED;
    return GuardMemory([&] {
        elements->clear();
        for (const auto& [name, child] : element_->children)
            elements->push_back(DescribeElement(*child, STATFLAG_DEFAULT));
        return S_OK;
    });
}

HRESULT Storage::Stat(ElementStat* stat, DWORD flags) {
    if (!stat)
        return STG_E_INVALIDPOINTER;
    if (element_->reverted)
        return STG_E_REVERTED;
    *stat = DescribeElement(*element_, flags);
    if (IsRoot() && !(flags & STATFLAG_NONAME))
        stat->name = docfile_->file().path().u16string();
    stat->mode = mode_;
    return S_OK;
}

HRESULT StgCreateDocfile(const std::filesystem::path& path, DWORD mode,
                         std::shared_ptr<Storage>* storage) {
    if (!storage)
        return STG_E_INVALIDPOINTER;
    storage->reset();
    if (HRESULT hr = CheckRootMode(mode, true); FAILED(hr))
        return hr;
    if (path.empty())
        return STG_E_INVALIDNAME;
    return GuardMemory([&] {
        auto root = std::make_shared<Element>(Element::Kind::Storage, u"Root Entry");
        std::vector<BYTE> empty;
        HRESULT hr = WriteCompoundFile(*root, &empty);
        std::unique_ptr<StorageFile> file;
        if (SUCCEEDED(hr))
            hr = StorageFile::Create(path, empty, LockForMode(mode), &file);
        // The old file stays until Commit puts the new one in its place.
        if (hr == STG_E_FILEALREADYEXISTS && (mode & STGM_CREATE))
            hr = StorageFile::Open(path, true, LockForMode(mode), &file);
        if (FAILED(hr))
            return hr;
        auto docfile = std::make_shared<Docfile>(std::move(file), root, mode, true);
        *storage = std::make_shared<Storage>(docfile, root, mode, 0);
        return S_OK;
    });
}

HRESULT StgOpenStorage(const std::filesystem::path& path, DWORD mode,
                       std::shared_ptr<Storage>* storage) {
    if (!storage)
        return STG_E_INVALIDPOINTER;
    storage->reset();
    if (HRESULT hr = CheckRootMode(mode, false); FAILED(hr))
        return hr;
    if (path.empty())
        return STG_E_INVALIDNAME;
    return GuardMemory([&] {
        std::unique_ptr<StorageFile> file;
        HRESULT hr = StorageFile::Open(path, ModeCanWrite(mode), LockForMode(mode), &file);
        if (FAILED(hr))
            return hr;
        CompoundFileContents contents;
        {
            std::vector<BYTE> bytes;
            hr = file->ReadAll(&bytes);
            if (SUCCEEDED(hr))
                hr = ReadCompoundFile(bytes, &contents);
        }
        if (FAILED(hr))
            return hr;
        auto docfile = std::make_shared<Docfile>(std::move(file), contents.root, mode, false);
        *storage = std::make_shared<Storage>(docfile, contents.root, mode, 0);
        return S_OK;
    });
}
