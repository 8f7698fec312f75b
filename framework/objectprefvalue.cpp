/*
 * Moves a COM object's state between its IPersistStream and plain bytes, with a memory block under
 * a stream in between. Saving hands the locked block to a callback, which for a preference value
 * writes it to the registry. Loading copies the bytes into a block of its own and lets the object
 * read from a stream over it. Failures travel as exceptions, except in LoadObjectFromPrefValue,
 * which ends them.
 */
#include "framework/objectprefvalue.h"

#include "framework/registryinterfaceonkey.h"
#include "platform/com/comptr.h"
#include "platform/com/hglobalstream.h"
#include "platform/com/hresultexception.h"
#include "platform/com/persist.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Wraps the caller's key without taking it over.
class BorrowedKey : public RegistryInterfaceOnKey {
public:
    explicit BorrowedKey(HKEY key) : RegistryInterfaceOnKey(key) {}
    // Runs before the base destructor, so the base no longer holds the caller's key when it is
    // torn down.
    ~BorrowedKey() override { Detach(); }
};

ComPtr<IPersistStream> persistOf(IUnknown* object) {
    ComPtr<IPersistStream> persist;
    if (!object)
        throw HResultException(E_POINTER);
    ThrowIfFailed(ComPtr<IUnknown>(object).queryInterface(persist));
    return persist;
}

// A block's lock, let go on every path.
class LockedBlock {
public:
    explicit LockedBlock(HGLOBAL block) : block_(block), data_(GlobalLock(block)) {
        if (!data_)
            throw HResultException(E_OUTOFMEMORY);
    }
    ~LockedBlock() { GlobalUnlock(block_); }
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;
    BYTE* data() const { return static_cast<BYTE*>(data_); }

private:
    HGLOBAL block_;
    void* data_;
};

} // namespace

// The bytes are valid only while `use` runs; whoever needs them longer must copy them.
void UsePersistedObject(IUnknown* object, const std::function<void(const BYTE*, size_t)>& use) {
    ComPtr<IPersistStream> persist = persistOf(object);
    ComPtr<IStream> stream;
    // TRUE makes the stream own its block, so releasing the stream frees it and nothing here calls
    // GlobalFree.
    ThrowIfFailed(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()));
    ThrowIfFailed(persist->Save(stream.get(), FALSE));
    HGLOBAL block = nullptr;
    ThrowIfFailed(GetHGlobalFromStream(stream.get(), &block));
    // Declared after the stream, so the lock is let go before the stream frees the block, also
    // when `use` throws.
    const LockedBlock locked(block);
    use(locked.data(), GlobalSize(block));
}

void LoadObjectFromBytes(IUnknown* object, const BYTE* data, size_t size) {
    ComPtr<IPersistStream> persist = persistOf(object);
    // Declared before the stream, so the stream is released first and the block it reads from is
    // freed last.
    std::unique_ptr<GlobalBlock, HGLOBAL (*)(HGLOBAL)> block(
        GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size), &GlobalFree);
    if (!block)
        throw HResultException(E_OUTOFMEMORY);
    // An empty input skips the copy, since locking a zero-byte block could fail and throw.
    // Otherwise the temporary lock ends with the statement, before the stream takes the block.
    if (size > 0)
        std::memcpy(LockedBlock(block.get()).data(), data, size);
    ComPtr<IStream> stream;
    // FALSE leaves the block to the unique_ptr; with TRUE it would be freed twice.
    ThrowIfFailed(CreateStreamOnHGlobal(block.get(), FALSE, stream.put()));
    ThrowIfFailed(persist->Load(stream.get()));
}

void PersistObjectToPrefValue(IUnknown* object, HKEY key, const std::string& valueName) {
    UsePersistedObject(object, [&](const BYTE* data, size_t size) {
        BorrowedKey(key).SetBinary(valueName, DWORD(size), data);
    });
}

void LoadObjectFromPrefValue(IUnknown* object, HKEY key, const std::string& valueName) {
    try {
        std::vector<BYTE> data;
        if (!BorrowedKey(key).GetBinary(valueName, data))
            return;
        LoadObjectFromBytes(object, data.data(), data.size());
    } catch (...) {
        // The object keeps the state it had.
    }
}
