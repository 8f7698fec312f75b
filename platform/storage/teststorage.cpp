/*
 * Copies streams and whole element trees between memory and compound files, passing on the first
 * failing HRESULT. SaveTree and LoadTree open the root, then SaveChildren and LoadChildren walk
 * the tree recursively and use the whole-stream functions for the leaves. A saved tree takes
 * effect through one Commit on the root at the end.
 */
#include "platform/storage/teststorage.h"

#include "platform/storage/stream.h"

HRESULT WriteWholeStream(Storage& storage, const std::u16string& name,
                         const std::vector<BYTE>& bytes) {
    std::shared_ptr<Stream> stream;
    HRESULT hr = storage.CreateStream(name.c_str(), kNewStreamMode, &stream);
    ULONG written = 0;
    if (SUCCEEDED(hr))
        hr = stream->Write(bytes.data(), ULONG(bytes.size()), &written);
    // A write that succeeds but stores fewer bytes than asked becomes an error, so callers need to
    // check only the HRESULT.
    return SUCCEEDED(hr) && written != bytes.size() ? STG_E_WRITEFAULT : hr;
}

HRESULT ReadWholeStream(Storage& storage, const std::u16string& name, std::vector<BYTE>* bytes) {
    std::shared_ptr<Stream> stream;
    HRESULT hr = storage.OpenStream(name.c_str(), kReadStreamMode, &stream);
    ElementStat stat;
    if (SUCCEEDED(hr))
        hr = stream->Stat(&stat, STATFLAG_NONAME);
    if (FAILED(hr))
        return hr;
    // The caller's vector is left alone until the stream is open and its size known.
    bytes->resize(stat.size);
    ULONG read = 0;
    hr = stream->Read(bytes->data(), ULONG(bytes->size()), &read);
    return SUCCEEDED(hr) && read != bytes->size() ? STG_E_READFAULT : hr;
}

namespace {

HRESULT SaveChildren(const Element& from, Storage& to) {
    for (const auto& [name, child] : from.children) {
        HRESULT hr;
        if (child->IsStorage()) {
            std::shared_ptr<Storage> storage;
            // Without STGM_TRANSACTED a nested storage passes its changes straight to its parent,
            // so it needs no Commit of its own.
            hr = to.CreateStorage(name.c_str(), kCreateRootMode & ~STGM_TRANSACTED, &storage);
            if (SUCCEEDED(hr))
                hr = SaveChildren(*child, *storage);
        } else {
            std::vector<BYTE> bytes;
            hr = child->data.ReadAll(&bytes);
            if (SUCCEEDED(hr))
                hr = WriteWholeStream(to, name, bytes);
        }
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT LoadChildren(Storage& from, Element& to) {
    std::vector<ElementStat> elements;
    HRESULT hr = from.EnumElements(&elements);
    // Testing hr here covers a failed enumeration as well as a failed child.
    for (size_t i = 0; SUCCEEDED(hr) && i < elements.size(); ++i) {
        const ElementStat& stat = elements[i];
        bool isStorage = stat.type == STGTY_STORAGE;
        auto child = std::make_shared<Element>(
            isStorage ? Element::Kind::Storage : Element::Kind::Stream, stat.name);
        // The child is attached before its content is read, so after a failure the tree holds what
        // was loaded up to then, including the child that failed.
        to.children.emplace(stat.name, child);
        if (isStorage) {
            std::shared_ptr<Storage> storage;
            // The stream mode serves for storages too, since elements inside a compound file are
            // opened with exclusive sharing.
            hr = from.OpenStorage(stat.name.c_str(), kReadStreamMode, &storage);
            if (SUCCEEDED(hr))
                hr = LoadChildren(*storage, *child);
        } else {
            std::vector<BYTE> bytes;
            hr = ReadWholeStream(from, stat.name, &bytes);
            child->data = std::move(bytes);
        }
    }
    return hr;
}

} // namespace

HRESULT SaveTree(const Element& root, const std::filesystem::path& path) {
    std::shared_ptr<Storage> storage;
    HRESULT hr = StgCreateDocfile(path, kCreateRootMode, &storage);
    if (SUCCEEDED(hr))
        hr = SaveChildren(root, *storage);
    // The root is transacted: released without this Commit, it would drop everything written. It
    // is skipped after a failure, so half a tree is not committed.
    if (SUCCEEDED(hr))
        hr = storage->Commit(STGC_ONLYIFCURRENT);
    return hr;
}

// When the file cannot be opened, *root keeps its old value; when a child fails, *root holds a
// partial tree.
HRESULT LoadTree(const std::filesystem::path& path, std::shared_ptr<Element>* root) {
    std::shared_ptr<Storage> storage;
    HRESULT hr = StgOpenStorage(path, kReadRootMode, &storage);
    if (FAILED(hr))
        return hr;
    *root = std::make_shared<Element>(Element::Kind::Storage, u"Root Entry");
    return LoadChildren(*storage, **root);
}
