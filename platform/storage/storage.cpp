/*
 * Turns calls on a storage into checks and edits of an element tree in memory, which the objects
 * of one root share through its Docfile. Creating and opening run through OpenObject:
 * CreateElement or OpenElement settles the element, and a new Stream or Storage is put over it. An
 * element's open flag gives one object at a time the use of it, and its reverted flag makes calls
 * fail once the tree has dropped it. The two Stg calls share OpenRoot and differ in the load step,
 * which supplies the file and the tree.
 */
#include "platform/storage/storage.h"

#include "platform/storage/compoundreader.h"
#include "platform/storage/compoundwriter.h"
#include "platform/storage/storagemode.h"
#include "platform/storage/stream.h"

#include <new>
#include <type_traits>

namespace {

// Running out of memory becomes a result code here; other exceptions pass through to the caller.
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
    // IsRoot compares docfile_ and element_, which the initializers have set by now. The flag is
    // tested when an element is looked up among a storage's children, and the root is nobody's
    // child.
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
    // The root has depth 0, so a storage at kMaxStorageDepth can still take streams but no further
    // storage.
    if (kind == Element::Kind::Storage && depth_ >= kMaxStorageDepth)
        return STG_E_INVALIDFUNCTION;
    return GuardMemory([&] {
        auto& children = element_->children;
        if (auto old = children.find(std::u16string_view(name)); old != children.end()) {
            // The order decides the result: without STGM_CREATE a taken name gives
            // STG_E_FILEALREADYEXISTS even while that element is open, and with it an open element
            // gives STG_E_ACCESSDENIED.
            if (!(mode & STGM_CREATE))
                return STG_E_FILEALREADYEXISTS;
            if (old->second->open)
                return STG_E_ACCESSDENIED;
            // The old element itself is closed, but objects deeper inside it may still be open and
            // keep their elements alive. They are marked before the tree lets go of them, so that
            // their next call fails instead of changing a detached element.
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
    // An element of the other kind counts as missing, and this is tested before the open flag, so
    // a stream's name given to OpenStorage gives STG_E_FILENOTFOUND even while the stream is open.
    if (found == element_->children.end() || found->second->kind != kind)
        return STG_E_FILENOTFOUND;
    if (found->second->open)
        return STG_E_ACCESSDENIED;
    *element = found->second;
    return S_OK;
}

template <typename Object>
HRESULT Storage::OpenObject(const char16_t* name, DWORD mode, bool creating,
                            std::shared_ptr<Object>* object) {
    if (!object)
        return STG_E_INVALIDPOINTER;
    // After a failure the caller holds null. If this was the last reference to an object, its
    // element is closed before the lookup below, so the same pointer can be used to open that
    // element again.
    object->reset();
    constexpr bool isStream = std::is_same_v<Object, Stream>;
    constexpr auto kind = isStream ? Element::Kind::Stream : Element::Kind::Storage;
    std::shared_ptr<Element> element;
    HRESULT hr = creating ? CreateElement(name, mode, kind, &element)
                          : OpenElement(name, mode, kind, &element);
    if (FAILED(hr))
        return hr;
    if constexpr (isStream)
        *object = std::make_shared<Stream>(docfile_, element, mode);
    else
        *object = std::make_shared<Storage>(docfile_, element, mode, depth_ + 1);
    return S_OK;
}

HRESULT Storage::CreateStream(const char16_t* name, DWORD mode, std::shared_ptr<Stream>* stream) {
    return OpenObject(name, mode, true, stream);
}

HRESULT Storage::OpenStream(const char16_t* name, DWORD mode, std::shared_ptr<Stream>* stream) {
    return OpenObject(name, mode, false, stream);
}

HRESULT Storage::CreateStorage(const char16_t* name, DWORD mode,
                               std::shared_ptr<Storage>* storage) {
    return OpenObject(name, mode, true, storage);
}

HRESULT Storage::OpenStorage(const char16_t* name, DWORD mode, std::shared_ptr<Storage>* storage) {
    return OpenObject(name, mode, false, storage);
}

HRESULT Storage::Commit(DWORD flags) {
    if (element_->reverted)
        return STG_E_REVERTED;
    return IsRoot() ? docfile_->Commit(flags) : S_OK;
}

HRESULT Storage::Revert() {
    if (element_->reverted)
        return STG_E_REVERTED;
    return IsRoot() ? GuardMemory([&] { return docfile_->Revert(); }) : S_OK;
}

HRESULT Storage::EnumElements(std::vector<ElementStat>* elements) {
    if (!elements)
        return STG_E_INVALIDPOINTER;
    if (element_->reverted)
        return STG_E_REVERTED;
    return GuardMemory([&] {
        elements->clear();
        // When memory runs out midway, the caller gets the error and the elements added so far.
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
    // The element of a created root is named "Root Entry", so the path has to replace the name
    // that DescribeElement gave.
    if (IsRoot() && !(flags & STATFLAG_NONAME))
        stat->name = docfile_->file().path().u16string();
    // The mode belongs to this opening and not to the element, so it is set after the whole
    // structure has been assigned.
    stat->mode = mode_;
    return S_OK;
}

namespace {

// What both ways to a root share: the checks, and the storage over the file
// and tree that `load` gives. A created root differs from its file at once.
template <typename Load>
HRESULT OpenRoot(const std::filesystem::path& path, DWORD mode, bool creating,
                 std::shared_ptr<Storage>* storage, Load load) {
    if (!storage)
        return STG_E_INVALIDPOINTER;
    storage->reset();
    if (HRESULT hr = CheckRootMode(mode, creating); FAILED(hr))
        return hr;
    if (path.empty())
        return STG_E_INVALIDNAME;
    return GuardMemory([&] {
        std::unique_ptr<StorageFile> file;
        std::shared_ptr<Element> root;
        // When load fails, the file it may have opened goes away with this scope, and *storage
        // stays null.
        HRESULT hr = load(&file, &root);
        if (FAILED(hr))
            return hr;
        auto docfile = std::make_shared<Docfile>(std::move(file), root, mode, creating);
        *storage = std::make_shared<Storage>(docfile, root, mode, 0);
        return S_OK;
    });
}

} // namespace

HRESULT StgCreateDocfile(const std::filesystem::path& path, DWORD mode,
                         std::shared_ptr<Storage>* storage) {
    return OpenRoot(path, mode, true, storage, [&](auto* file, auto* root) {
        *root = std::make_shared<Element>(Element::Kind::Storage, u"Root Entry");
        // An old file stays until Commit puts the new one in its place.
        HRESULT hr = STG_E_FILENOTFOUND;
        if (mode & STGM_CREATE)
            hr = StorageFile::Open(path, true, LockForMode(mode), file);
        // Without STGM_CREATE hr still has its first value and a new file is made below. With it,
        // an old file that opens ends the work here with S_OK, another error such as a held lock
        // is passed on, and only a missing file goes on to be created.
        if (hr != STG_E_FILENOTFOUND)
            return hr;
        // A new path gets a complete compound file without elements, so it can be opened even if
        // the root is closed without a commit.
        std::vector<BYTE> empty;
        hr = WriteCompoundFile(**root, &empty);
        if (SUCCEEDED(hr))
            hr = StorageFile::Create(path, empty, LockForMode(mode), file);
        return hr;
    });
}

HRESULT StgOpenStorage(const std::filesystem::path& path, DWORD mode,
                       std::shared_ptr<Storage>* storage) {
    return OpenRoot(path, mode, false, storage, [&](auto* file, auto* root) {
        HRESULT hr = StorageFile::Open(path, ModeCanWrite(mode), LockForMode(mode), file);
        if (FAILED(hr))
            return hr;
        CompoundFileContents contents;
        // The tree is handed over even when reading failed; OpenRoot tests the result before it
        // uses it.
        hr = ReadCompoundFile(FileSource((*file)->handle(), (*file)->Size()), &contents);
        *root = contents.root;
        return hr;
    });
}
