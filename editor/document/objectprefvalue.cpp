/*
 * Carries a COM object's state to and from a binary registry value through a stream over a global
 * memory block. Saving has the object write into a stream that allocates its own block, then
 * stores that block; loading copies the stored bytes into a new block and has the object read them
 * back. Both directions ask the object for IPersistStream and only borrow the caller's key, but
 * saving reports failure by exception while loading swallows it.
 */
#include "editor/document/objectprefvalue.h"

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
    // Detaching before the base class is destroyed keeps the caller's key open when the wrapper
    // goes.
    ~BorrowedKey() override { Detach(); }
};

ComPtr<IPersistStream> persistOf(IUnknown* object) {
    ComPtr<IPersistStream> persist;
    if (!object)
        throw HResultException(E_POINTER);
    ThrowIfFailed(ComPtr<IUnknown>(object).queryInterface(persist));
    return persist;
}

} // namespace

void PersistObjectToPrefValue(IUnknown* object, HKEY key, const std::string& valueName) {
    ComPtr<IPersistStream> persist = persistOf(object);
    ComPtr<IStream> stream;
    // TRUE makes the stream own its block, so the block must not be freed here and is valid only
    // while the stream lives.
    ThrowIfFailed(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()));
    // FALSE leaves the object's dirty flag alone.
    ThrowIfFailed(persist->Save(stream.get(), FALSE));
    HGLOBAL block = nullptr;
    ThrowIfFailed(GetHGlobalFromStream(stream.get(), &block));
    const void* data = GlobalLock(block);
    if (!data)
        throw HResultException(E_OUTOFMEMORY);
    // The whole block, as allocated: the object's loader skips what follows its data.
    BorrowedKey(key).SetBinary(valueName, DWORD(GlobalSize(block)), data);
    GlobalUnlock(block);
}

void LoadObjectFromPrefValue(IUnknown* object, HKEY key, const std::string& valueName) {
    try {
        std::vector<BYTE> data;
        if (!BorrowedKey(key).GetBinary(valueName, data))
            return;
        // The stream below is created with FALSE and never frees this block, so the pointer does.
        // Being declared first, it outlives the stream.
        std::unique_ptr<GlobalBlock, HGLOBAL (*)(HGLOBAL)> block(
            GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, data.size()), &GlobalFree);
        if (!block)
            return;
        std::memcpy(GlobalLock(block.get()), data.data(), data.size());
        GlobalUnlock(block.get());
        ComPtr<IStream> stream;
        if (SUCCEEDED(CreateStreamOnHGlobal(block.get(), FALSE, stream.put())))
            persistOf(object)->Load(stream.get());
    } catch (...) {
        // The object keeps the state it had.
    }
}
