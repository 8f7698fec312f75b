/*
 * Moves vectors into and out of one-dimensional SAFEARRAYs held in VARIANTs. Strings and interface
 * pointers go in one by one through putArray, which takes the element type and a callback that
 * stores an element. 32-bit numbers are copied as one block in both directions.
 */
#include "platform/engine/standin/variantarrays.h"

#include "platform/com/arrayvalues.h"
#include "platform/com/bstr.h"
#include "platform/com/safearray.h"

#include <algorithm>
#include <cstring>

namespace {

template <class Put> HRESULT putArray(VARTYPE vt, size_t count, VARIANT* out, Put putElement) {
    if (!out)
        return E_POINTER;
    VariantClear(out);
    SAFEARRAY* array = SafeArrayCreateVector(vt, 0, ULONG(count));
    if (!array)
        return E_OUTOFMEMORY;
    for (size_t i = 0; i < count; ++i) {
        LONG index = LONG(i);
        HRESULT hr = putElement(array, index, i);
        // The VARIANT does not own the array yet, so a failure destroys it here with the elements
        // already stored, and the caller's VARIANT stays empty.
        if (FAILED(hr)) {
            SafeArrayDestroy(array);
            return hr;
        }
    }
    out->vt = VARTYPE(VT_ARRAY | vt);
    out->parray = array;
    return S_OK;
}

} // namespace

HRESULT PutUI4Array(const std::vector<ULONG>& values, VARIANT* out) {
    if (!out)
        return E_POINTER;
    ULONG* data = NewUI4Array(values.size(), *out);
    if (!data)
        return E_OUTOFMEMORY;
    std::copy(values.begin(), values.end(), data);
    return S_OK;
}

HRESULT PutBstrArray(const std::vector<std::u16string>& values, VARIANT* out) {
    return putArray(VT_BSTR, values.size(), out, [&](SAFEARRAY* array, LONG index, size_t i) {
        BSTR text = SysAllocStringLen(values[i].data(), UINT(values[i].size()));
        HRESULT hr = SafeArrayPutElement(array, &index, text);
        // The array holds its own copy, so this one is freed whether or not the store worked.
        SysFreeString(text);
        return hr;
    });
}

HRESULT PutDispatchArray(const std::vector<ComPtr<IDispatch>>& values, VARIANT* out) {
    return putArray(VT_DISPATCH, values.size(), out, [&](SAFEARRAY* array, LONG index, size_t i) {
        // For interfaces the pointer itself is passed, and the array adds its own reference.
        return SafeArrayPutElement(array, &index, values[i].get());
    });
}

HRESULT GetUI4Array(const VARIANT& in, std::vector<ULONG>& values) {
    // Only the element size is checked, not the type, so signed 32-bit numbers pass too and keep
    // their bits.
    if (!(in.vt & VT_ARRAY) || !in.parray || SafeArrayGetDim(in.parray) != 1 ||
        SafeArrayGetElemsize(in.parray) != 4)
        return E_INVALIDARG;
    void* data = nullptr;
    HRESULT hr = SafeArrayAccessData(in.parray, &data);
    if (FAILED(hr))
        return hr;
    values.resize(SafeArrayElementCount(in.parray));
    if (!values.empty())
        std::memcpy(values.data(), data, values.size() * sizeof(ULONG));
    SafeArrayUnaccessData(in.parray);
    return S_OK;
}
