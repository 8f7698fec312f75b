/*
 * Marshalling keeps the pointer, its IID and its home apartment in a process-wide table and writes
 * only a mark and a token to the stream. Unmarshalling reads these, takes the entry out and lets
 * ToApartment make a pointer that fits the calling apartment. A marshalled form therefore works
 * once and only in this process, and until it is unmarshalled or released the table holds a
 * reference to the object.
 */
#include "platform/com/interthreadmarshal.h"

#include "platform/com/agileobject.h"
#include "platform/com/comptr.h"
#include "platform/com/crossapartment.h"
#include "platform/com/objectproxy.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace {

// The marshalled form: a mark and the token of the pointer kept here.
constexpr uint64_t marshalMark = 0x51C0'4D41'5253'484Cull;

struct Marshalled {
    IID iid;
    ComPtr<IUnknown> object;
    std::shared_ptr<Apartment> home;
};

class MarshalTable {
public:
    // Tokens count up from 1 and are not reused when entries go, so a stale one finds nothing.
    uint64_t add(Marshalled entry) {
        std::lock_guard lock(mutex_);
        uint64_t token = ++last_;
        entries_.emplace(token, std::move(entry));
        return token;
    }
    // Moves the entry out, so the object's reference is later released by the caller, outside the
    // lock.
    bool take(uint64_t token, Marshalled& entry) {
        std::lock_guard lock(mutex_);
        auto found = entries_.find(token);
        if (found == entries_.end())
            return false;
        entry = std::move(found->second);
        entries_.erase(found);
        return true;
    }

private:
    std::mutex mutex_;
    uint64_t last_ = 0;
    std::unordered_map<uint64_t, Marshalled> entries_;
};

MarshalTable& marshalTable() {
    // Never deleted, so it can still be used while static objects are destroyed at exit.
    static auto* table = new MarshalTable;
    return *table;
}

// Reads a marshalled form and takes its entry out of the table.
HRESULT takeEntry(IStream* stream, Marshalled& entry) {
    if (!stream)
        return E_INVALIDARG;
    uint64_t packet[2] = {};
    ULONG read = 0;
    HRESULT hr = stream->Read(packet, sizeof packet, &read);
    if (FAILED(hr))
        return hr;
    // A short read or a foreign mark is refused before the token is looked up.
    if (read != sizeof packet || packet[0] != marshalMark)
        return E_INVALIDARG;
    return marshalTable().take(packet[1], entry) ? S_OK : CO_E_OBJNOTCONNECTED;
}

} // namespace

HRESULT CoMarshalInterface(IStream* stream, REFIID riid, IUnknown* object, DWORD, void*, DWORD) {
    if (!stream || !object)
        return E_INVALIDARG;
    ComPtr<IUnknown> typed;
    HRESULT hr = object->QueryInterface(riid, typed.putVoid());
    if (FAILED(hr))
        return hr;
    // An agile object is handed on as it is, wherever it was marshalled.
    std::shared_ptr<Apartment> home =
        IsAgileObject(object) ? MultithreadedApartment() : CurrentApartment();
    uint64_t token = marshalTable().add({riid, std::move(typed), std::move(home)});
    uint64_t packet[2] = {marshalMark, token};
    hr = stream->Write(packet, sizeof packet, nullptr);
    // Nobody can read this token any more, so the entry is taken back; otherwise the object would
    // be held for good.
    if (FAILED(hr)) {
        Marshalled dropped;
        marshalTable().take(token, dropped);
    }
    return hr;
}

HRESULT CoUnmarshalInterface(IStream* stream, REFIID riid, void** object) {
    // Returns before the stream is read, so the entry stays in the table.
    if (!object)
        return E_POINTER;
    *object = nullptr;
    Marshalled entry;
    HRESULT hr = takeEntry(stream, entry);
    if (FAILED(hr))
        return hr;
    std::shared_ptr<Apartment> here = CurrentApartment();
    ComPtr<IUnknown> usable = ToApartment(entry.object.get(), entry.home, *here);
    if (!usable)
        return E_OUTOFMEMORY;
    // The object already answered for this IID when it was marshalled, so the proxy can be told of
    // it beforehand.
    if (ObjectProxy* proxy = ObjectProxy::From(usable.get()))
        proxy->addKnownInterface(entry.iid);
    return usable->QueryInterface(riid, object);
}

HRESULT CoReleaseMarshalData(IStream* stream) {
    Marshalled dropped;
    return takeEntry(stream, dropped);
}

HRESULT CoMarshalInterThreadInterfaceInStream(REFIID riid, IUnknown* object, IStream** stream) {
    if (!stream)
        return E_INVALIDARG;
    *stream = nullptr;
    ComPtr<IStream> created;
    HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, created.put());
    if (FAILED(hr))
        return hr;
    hr = CoMarshalInterface(created.get(), riid, object, MSHCTX_INPROC, nullptr, MSHLFLAGS_NORMAL);
    if (FAILED(hr))
        return hr;
    // Writing left the position behind the packet; the reader has to start at the beginning.
    created->Seek(0, STREAM_SEEK_SET, nullptr);
    *stream = created.detach();
    return S_OK;
}

HRESULT CoGetInterfaceAndReleaseStream(IStream* stream, REFIID riid, void** object) {
    if (!stream) {
        if (object)
            *object = nullptr;
        return E_INVALIDARG;
    }
    HRESULT hr = CoUnmarshalInterface(stream, riid, object);
    // Gives up the caller's reference, so the stream must not be used after this call.
    stream->Release();
    return hr;
}
