/*
 * Turns call frames into a flat run of bytes and back. The writer and the reader mirror each
 * other: no field is labelled, so a step added to one must be added at the same place in the
 * other. VARIANTs and arrays call each other recursively, and depth_ counts the arrays currently
 * open. Interface pointers leave through the exporter callback and return through the importer. A
 * put that fails keeps the bytes already written, so the message is usable after success only.
 */
#include "platform/com/wireformat.h"

#include "platform/com/combstr.h"
#include "platform/com/objectproxy.h"
#include "platform/com/safearray.h"

#include <cstring>
#include <vector>

namespace {

// Nesting of VARIANT arrays inside VARIANTs, far beyond what calls use.
constexpr int maxDepth = 16;

bool isArrayElementType(VARTYPE vt) {
    return NumberSizeOf(vt) || vt == VT_BSTR || vt == VT_UNKNOWN || vt == VT_DISPATCH ||
           vt == VT_VARIANT;
}

// The elements of an array of these bounds, or `limit` + 1 when there are
// more than `limit`. An empty dimension empties the array, whatever the
// others hold.
uint64_t elementCount(const std::vector<SAFEARRAYBOUND>& bounds, uint64_t limit) {
    // Dividing before multiplying keeps the product from overflowing. With a limit of 10, bounds 2
    // and 3 give 6; bounds 4 and 5 give 4, then 4 > 10 / 5, so the result becomes 11. Once there
    // it stays at 11 unless a later dimension is empty, which is why the loop goes on to the end.
    uint64_t count = 1;
    for (const SAFEARRAYBOUND& bound : bounds) {
        if (bound.cElements == 0)
            return 0;
        count = count > limit / bound.cElements ? limit + 1 : count * bound.cElements;
    }
    return count;
}

// Unlocks an array's data on every path.
class DataAccess {
public:
    explicit DataAccess(SAFEARRAY* array) : array_(array) {
        hr_ = SafeArrayAccessData(array_, &data_);
    }
    ~DataAccess() {
        // An access that failed took no lock, so there is none to give back.
        if (SUCCEEDED(hr_))
            SafeArrayUnaccessData(array_);
    }
    DataAccess(const DataAccess&) = delete;
    DataAccess& operator=(const DataAccess&) = delete;
    HRESULT status() const { return hr_; }
    char* data() const { return static_cast<char*>(data_); }

private:
    SAFEARRAY* array_;
    void* data_ = nullptr;
    HRESULT hr_;
};

} // namespace

void WireWriter::putRaw(const void* data, size_t size) {
    bytes_.append(static_cast<const char*>(data), qsizetype(size));
}

void WireWriter::putBstr(BSTR text) {
    putUint8(text ? 1 : 0);
    if (!text)
        return;
    // The length is in bytes, not characters, so text with an odd number of bytes survives. An
    // empty BSTR is written as flag 1 and size 0, which keeps it distinct from a null one.
    UINT size = SysStringByteLen(text);
    putUint32(size);
    putRaw(text, size);
}

HRESULT WireWriter::putInterface(IUnknown* object) {
    ObjectReference reference;
    if (object) {
        if (!exporter_)
            return E_NOINTERFACE;
        HRESULT hr = exporter_(object, reference);
        if (FAILED(hr))
            return hr;
    }
    // A null pointer takes this one byte; any other reference is followed by its eight-byte id.
    putUint8(reference.kind);
    if (reference.kind != ObjectReference::Null)
        putUint64(reference.id);
    return S_OK;
}

HRESULT WireWriter::putVariant(const VARIANT& value) {
    if ((value.vt & VT_BYREF) || !IsValidVariantType(value.vt))
        return DISP_E_BADVARTYPE;
    putRaw(&value.vt, sizeof value.vt);
    if (value.vt & VT_ARRAY)
        return putArray(value.parray, value.vt & VT_TYPEMASK);
    if (size_t size = NumberSizeOf(value.vt)) {
        // The number members of the union start at the same address, so copying `size` bytes from
        // lVal takes whichever number the type names.
        putRaw(&value.lVal, size);
        return S_OK;
    }
    switch (value.vt) {
    case VT_BSTR:
        putBstr(value.bstrVal);
        return S_OK;
    case VT_UNKNOWN:
    case VT_DISPATCH:
        return putInterface(value.punkVal);
    default:
        return S_OK;
    }
}

HRESULT WireWriter::putArray(SAFEARRAY* array, VARTYPE elements) {
    putUint8(array ? 1 : 0);
    if (!array)
        return S_OK;
    // Sixteen arrays may be open at once and the seventeenth is refused, the same limit getArray
    // keeps. It bounds the recursion through putVariant.
    if (!isArrayElementType(elements) || ++depth_ > maxDepth)
        return DISP_E_BADVARTYPE;
    UINT dims = SafeArrayGetDim(array);
    putUint32(dims);
    for (UINT dim = 1; dim <= dims; ++dim) {
        LONG lower = 0, upper = 0;
        SafeArrayGetLBound(array, dim, &lower);
        SafeArrayGetUBound(array, dim, &upper);
        // The subtraction is done in 64 bits because the distance between two LONGs may not fit in
        // 32. Bounds -1 to 1 give 3 elements, and an empty dimension with bounds 0 to -1 gives 0.
        putUint32(uint32_t(int64_t(upper) - lower + 1));
        putInt32(lower);
    }
    ULONG count = SafeArrayElementCount(array);
    DataAccess access(array);
    if (FAILED(access.status()))
        return access.status();
    HRESULT hr = S_OK;
    if (size_t size = NumberSizeOf(elements)) {
        // Numbers go out as one block in the array's own memory order. The reader creates an array
        // of the same bounds and fills it in that order, so no indices are sent.
        putRaw(access.data(), size * count);
    } else {
        for (ULONG i = 0; i < count && SUCCEEDED(hr); ++i) {
            if (elements == VT_BSTR)
                putBstr(reinterpret_cast<BSTR*>(access.data())[i]);
            else if (elements == VT_VARIANT)
                hr = putVariant(reinterpret_cast<VARIANT*>(access.data())[i]);
            else
                hr = putInterface(reinterpret_cast<IUnknown**>(access.data())[i]);
        }
    }
    --depth_;
    return hr;
}

HRESULT WireWriter::putErrorInfo(IErrorInfo* errorInfo) {
    putUint8(errorInfo ? 1 : 0);
    if (!errorInfo)
        return S_OK;
    GUID guid = GUID_NULL;
    ComBstr source, description, helpFile;
    DWORD context = 0;
    // Whatever a getter leaves untouched goes out as the default set above: a null GUID, a null
    // text or context 0.
    errorInfo->GetGUID(&guid);
    errorInfo->GetSource(source.put());
    errorInfo->GetDescription(description.put());
    errorInfo->GetHelpFile(helpFile.put());
    errorInfo->GetHelpContext(&context);
    putGuid(guid);
    putBstr(source.get());
    putBstr(description.get());
    putBstr(helpFile.get());
    putUint32(context);
    return S_OK;
}

HRESULT WireWriter::putFrame(const CallFrame& frame) {
    putUint32(uint32_t(frame.values.size()));
    for (const ComVariant& value : frame.values) {
        HRESULT hr = putVariant(value);
        if (FAILED(hr))
            return hr;
    }
    return putErrorInfo(frame.errorInfo.get());
}

bool WireReader::getRaw(void* data, size_t size) {
    // Comparing with what is left, rather than adding to position_, cannot overflow: position_
    // never passes the end. On failure nothing is consumed.
    if (size > size_t(bytes_.size()) - position_)
        return false;
    std::memcpy(data, bytes_.constData() + position_, size);
    position_ += size;
    return true;
}

HRESULT WireReader::getBstr(BSTR& text) {
    text = nullptr;
    uint8_t present = 0;
    uint32_t size = 0;
    if (!getUint8(present))
        return RPC_E_INVALID_DATA;
    if (!present)
        return S_OK;
    // The size is checked before allocating, so a false length cannot ask for more memory than the
    // message has bytes.
    if (!getUint32(size) || size > size_t(bytes_.size()) - position_)
        return RPC_E_INVALID_DATA;
    text = SysAllocStringByteLen(bytes_.constData() + position_, size);
    position_ += size;
    return text ? S_OK : E_OUTOFMEMORY;
}

HRESULT WireReader::getInterface(IUnknown** object) {
    *object = nullptr;
    uint8_t kind = 0;
    // The range is checked on the plain byte, before it is converted to a Kind.
    if (!getUint8(kind) || kind > ObjectReference::RecipientObject)
        return RPC_E_INVALID_DATA;
    ObjectReference reference{ObjectReference::Kind(kind), 0};
    if (reference.kind == ObjectReference::Null)
        return S_OK;
    if (!getUint64(reference.id))
        return RPC_E_INVALID_DATA;
    return importer_ ? importer_(reference, object) : E_NOINTERFACE;
}

HRESULT WireReader::getDispatch(IUnknown** object) {
    HRESULT hr = getInterface(object);
    if (FAILED(hr) || !*object)
        return hr;
    ComPtr<IUnknown> identity;
    // Takes over the reference and clears *object, so a failing query does not leave the caller
    // holding the old pointer. The ComPtr releases that reference on return, and the caller owns
    // the one from QueryInterface.
    identity.attach(std::exchange(*object, nullptr));
    // The sender sent it as an IDispatch: no need to ask its owner again.
    // One that is not answers no call of it.
    if (ObjectProxy* proxy = ObjectProxy::From(identity.get()))
        proxy->addKnownInterface(IID_IDispatch);
    return identity->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(object));
}

HRESULT WireReader::getVariant(VARIANT& value) {
    VARTYPE vt = VT_EMPTY;
    if (!getRaw(&vt, sizeof vt) || (vt & VT_BYREF) || !IsValidVariantType(vt))
        return RPC_E_INVALID_DATA;
    HRESULT hr = S_OK;
    if (vt & VT_ARRAY) {
        hr = getArray(vt & VT_TYPEMASK, &value.parray);
        // A null array was sent with its type but comes back as an empty VARIANT.
        if (SUCCEEDED(hr) && !value.parray)
            vt = VT_EMPTY;
    } else if (size_t size = NumberSizeOf(vt)) {
        hr = getRaw(&value.lVal, size) ? S_OK : RPC_E_INVALID_DATA;
    } else if (vt == VT_BSTR) {
        hr = getBstr(value.bstrVal);
    } else if (vt == VT_UNKNOWN) {
        hr = getInterface(&value.punkVal);
    } else if (vt == VT_DISPATCH) {
        hr = getDispatch(&value.punkVal);
    } else if (vt == VT_VARIANT) {
        // A VARIANT holds another one only as an array element, so the bare type is refused.
        hr = RPC_E_INVALID_DATA;
    }
    if (FAILED(hr)) {
        // Resets the fields without freeing anything. That suits getBstr and getArray, which leave
        // a null pointer when they fail.
        VariantInit(&value);
        return hr;
    }
    // The type is set last, so the value counts as empty until its content has been read
    // completely.
    value.vt = vt;
    return S_OK;
}

HRESULT WireReader::getArray(VARTYPE elements, SAFEARRAY** array) {
    *array = nullptr;
    uint8_t present = 0;
    uint32_t dims = 0;
    if (!getUint8(present))
        return RPC_E_INVALID_DATA;
    if (!present)
        return S_OK;
    // The dimension count is limited before it sizes the vector below.
    if (!isArrayElementType(elements) || depth_ >= maxDepth || !getUint32(dims) || dims == 0 ||
        dims > 64)
        return RPC_E_INVALID_DATA;
    std::vector<SAFEARRAYBOUND> bounds(dims);
    for (SAFEARRAYBOUND& bound : bounds)
        if (!getUint32(bound.cElements) || !getInt32(bound.lLbound))
            return RPC_E_INVALID_DATA;
    // Every element takes at least one byte of the message.
    const uint64_t remaining = uint64_t(bytes_.size()) - position_;
    const uint64_t count = elementCount(bounds, remaining);
    if (count > remaining)
        return RPC_E_INVALID_DATA;
    SAFEARRAY* created = SafeArrayCreate(elements, dims, bounds.data());
    if (!created)
        return RPC_E_INVALID_DATA;
    HRESULT hr = S_OK;
    {
        // The inner scope unlocks the data before the array is destroyed or handed out, since a
        // locked SAFEARRAY refuses to be destroyed. Nothing returns from inside it, so depth_ is
        // always lowered again.
        DataAccess access(created);
        hr = access.status();
        ++depth_;
        if (SUCCEEDED(hr) && NumberSizeOf(elements)) {
            hr = getRaw(access.data(), NumberSizeOf(elements) * count) ? S_OK : RPC_E_INVALID_DATA;
        } else {
            // A failed access also lands in this branch, and the loop condition then keeps it from
            // touching the null data. Elements are read in place, which relies on a new array
            // being zeroed, as getVariant needs an empty value.
            for (uint64_t i = 0; i < count && SUCCEEDED(hr); ++i) {
                if (elements == VT_BSTR)
                    hr = getBstr(reinterpret_cast<BSTR*>(access.data())[i]);
                else if (elements == VT_VARIANT)
                    hr = getVariant(reinterpret_cast<VARIANT*>(access.data())[i]);
                else if (elements == VT_DISPATCH)
                    hr = getDispatch(&reinterpret_cast<IUnknown**>(access.data())[i]);
                else
                    hr = getInterface(&reinterpret_cast<IUnknown**>(access.data())[i]);
            }
        }
        --depth_;
    }
    if (FAILED(hr)) {
        // Also frees the elements read before the failure.
        SafeArrayDestroy(created);
        return hr;
    }
    *array = created;
    return S_OK;
}

HRESULT WireReader::getErrorInfo(ComPtr<IErrorInfo>& errorInfo) {
    uint8_t present = 0;
    if (!getUint8(present))
        return RPC_E_INVALID_DATA;
    if (!present)
        return S_OK;
    GUID guid{};
    ComBstr source, description, helpFile;
    uint32_t context = 0;
    // All fields are read before the error object is made, so a malformed message creates none.
    // The order is that of putErrorInfo.
    if (!getGuid(guid) || FAILED(getBstr(*source.put())) || FAILED(getBstr(*description.put())) ||
        FAILED(getBstr(*helpFile.put())) || !getUint32(context))
        return RPC_E_INVALID_DATA;
    ComPtr<ICreateErrorInfo> created;
    HRESULT hr = CreateErrorInfo(created.put());
    if (FAILED(hr))
        return hr;
    created->SetGUID(guid);
    created->SetSource(source.get());
    created->SetDescription(description.get());
    created->SetHelpFile(helpFile.get());
    created->SetHelpContext(context);
    errorInfo = created.query<IErrorInfo>();
    return S_OK;
}

HRESULT WireReader::getFrame(CallFrame& frame) {
    uint32_t count = 0;
    // Each value takes at least the two bytes of its type, so a count above the bytes left cannot
    // be honest and is refused before the vector grows.
    if (!getUint32(count) || count > size_t(bytes_.size()) - position_)
        return RPC_E_INVALID_DATA;
    frame.values.clear();
    frame.values.resize(count);
    for (ComVariant& value : frame.values) {
        HRESULT hr = getVariant(value);
        if (FAILED(hr))
            return hr;
    }
    return getErrorInfo(frame.errorInfo);
}
