/*
 * Carries the store's defaults between the registry and its own Load and Save by way of a memory
 * stream. Loading copies the value into a global block for the store to read, and calls InitNew
 * instead when no usable value is found. Saving lets the stream grow first, so the registry is
 * touched only after Save has succeeded.
 */
#include "browser/infostore/informationvalue.h"

#include "platform/com/comptr.h"
#include "platform/com/hglobalstream.h"
#include "platform/registry/scopedkey.h"
#include "platform/win/globalmemory.h"

#include <cstring>
#include <vector>

namespace {

const std::u16string kKey = u"Software\\Varnel\\Quorin\\IEAddin";
constexpr const char16_t* kValue = u"Information";
// Longer than any record the store loads (two languages of 102,400 units at
// most): a longer value is damaged, and is not read.
constexpr DWORD kLongestRecord = 1 << 20;

} // namespace

HRESULT LoadStoreDefaults(IPersistStreamInit& store) {
    ScopedKey key;
    DWORD type = 0;
    DWORD size = 0;
    if (!key.Create(HKEY_CURRENT_USER, kKey) ||
        RegQueryValueExW(key.get(), kValue, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_BINARY || size == 0 || size > kLongestRecord)
        return store.InitNew();
    std::vector<BYTE> bytes(size);
    // size goes in as the buffer's capacity, so a value that grew since the first query fails here
    // and also ends in InitNew.
    if (RegQueryValueExW(key.get(), kValue, nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS)
        return store.InitNew();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block)
        return E_OUTOFMEMORY;
    std::memcpy(GlobalLock(block), bytes.data(), size);
    GlobalUnlock(block);
    HRESULT hr = E_OUTOFMEMORY;
    {
        // FALSE leaves the block to this function, so the inner scope must release the stream
        // before GlobalFree.
        ComPtr<IStream> stream;
        if (SUCCEEDED(CreateStreamOnHGlobal(block, FALSE, stream.put())))
            hr = store.Load(stream.get());
    }
    GlobalFree(block);
    return hr;
}

HRESULT SaveStoreDefaults(IPersistStreamInit& store) {
    ComPtr<IStream> stream;
    // TRUE ties the block to the stream, whose last release frees it; the handle fetched below
    // must not be freed here.
    if (HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, stream.put()); FAILED(hr))
        return hr;
    if (HRESULT hr = store.Save(stream.get(), FALSE); FAILED(hr))
        return hr;
    // Only the bytes Save wrote, not the rest of the block it grew.
    ULONGLONG written = 0;
    if (HRESULT hr = stream->Seek(0, STREAM_SEEK_CUR, &written); FAILED(hr))
        return hr;
    HGLOBAL block = nullptr;
    if (HRESULT hr = GetHGlobalFromStream(stream.get(), &block); FAILED(hr))
        return hr;
    ScopedKey key;
    if (!key.Create(HKEY_CURRENT_USER, kKey))
        return E_FAIL;
    const BYTE* data = static_cast<const BYTE*>(GlobalLock(block));
    LONG result = RegSetValueExW(key.get(), kValue, 0, REG_BINARY, data, DWORD(written));
    GlobalUnlock(block);
    return result == ERROR_SUCCESS ? S_OK : E_FAIL;
}
