/*
 * Converts between typed values and VARIANTs, with ownership as the difference between the
 * operations. borrow reads a value that the VARIANT goes on owning, take moves it out, give moves
 * it in, copy leaves the source its own, and release frees a value. borrow may convert the VARIANT
 * in place, so its argument can change type. Interfaces go through interfaceOf and putInterface
 * instead.
 */
#include "platform/com/valuecodec.h"

#include "platform/com/dispatch.h"

#include <cstring>

namespace {

// Converts `v` in place to `vt` unless it already is.
HRESULT convertInPlace(VARIANT& v, VARTYPE vt) {
    return v.vt == vt ? S_OK : VariantChangeType(&v, &v, 0, vt);
}

// Moves a value that borrow found in the VARIANT out of it: the VARIANT
// forgets it rather than freeing it.
template <class V> HRESULT takeBorrowed(VARIANT& v, V& value) {
    // After a successful borrow both sides hold the same pointer, so v must forget it or it would
    // be freed twice. After a failure nothing was handed out, and v frees what it holds.
    HRESULT hr = ValueCodec<V>::borrow(v, value);
    if (SUCCEEDED(hr))
        VariantInit(&v);
    else
        VariantClear(&v);
    return hr;
}

} // namespace

HRESULT ValueCodec<bool>::borrow(VARIANT& v, bool& value) {
    HRESULT hr = convertInPlace(v, VT_BOOL);
    if (SUCCEEDED(hr))
        value = v.boolVal != VARIANT_FALSE;
    return hr;
}

HRESULT ValueCodec<bool>::take(VARIANT& v, bool& value) {
    HRESULT hr = borrow(v, value);
    // A bool owns nothing, so v is cleared on both paths; that also frees a text that would not
    // convert.
    VariantClear(&v);
    return hr;
}

HRESULT ValueCodec<bool>::copy(bool value, VARIANT& v) {
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT ValueCodec<BSTR>::borrow(VARIANT& v, BSTR& value) {
    // Handled before the conversion, which would turn an empty VARIANT into an empty string rather
    // than a null BSTR.
    if (v.vt == VT_EMPTY) {
        value = nullptr;
        return S_OK;
    }
    HRESULT hr = convertInPlace(v, VT_BSTR);
    if (SUCCEEDED(hr))
        value = v.bstrVal;
    return hr;
}

HRESULT ValueCodec<BSTR>::take(VARIANT& v, BSTR& value) {
    return takeBorrowed<BSTR>(v, value);
}

void ValueCodec<BSTR>::give(BSTR& value, VARIANT& v) {
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = value;
    value = nullptr;
}

HRESULT ValueCodec<BSTR>::copy(BSTR value, VARIANT& v) {
    BSTR copied = CopyBstr(value);
    // A null copy means lack of memory only when the source was not null; v is then left
    // untouched.
    if (value && !copied)
        return E_OUTOFMEMORY;
    give(copied, v);
    return S_OK;
}

void ValueCodec<BSTR>::release(BSTR& value) {
    SysFreeString(value);
    value = nullptr;
}

HRESULT ValueCodec<VARIANT>::borrow(VARIANT& v, VARIANT& value) {
    // A shallow copy: strings, arrays and interfaces in it still belong to v, so the borrowed
    // value must not be cleared.
    value = v;
    return S_OK;
}

HRESULT ValueCodec<VARIANT>::take(VARIANT& v, VARIANT& value) {
    value = v;
    VariantInit(&v);
    return S_OK;
}

void ValueCodec<VARIANT>::give(VARIANT& value, VARIANT& v) {
    v = value;
    VariantInit(&value);
}

HRESULT ValueCodec<VARIANT>::copy(const VARIANT& value, VARIANT& v) {
    VariantInit(&v);
    // Follows a VT_BYREF source to what it points at, so v does not depend on the caller's
    // variable.
    return VariantCopyInd(&v, &value);
}

void ValueCodec<VARIANT>::release(VARIANT& value) {
    VariantClear(&value);
}

HRESULT ValueCodec<SAFEARRAY*>::borrow(VARIANT& v, SAFEARRAY*& value) {
    if (v.vt == VT_EMPTY || v.vt == VT_NULL) {
        value = nullptr;
        return S_OK;
    }
    // With VT_BYREF the VARIANT holds a pointer to an array pointer, so parray would be misread.
    if (!(v.vt & VT_ARRAY) || (v.vt & VT_BYREF))
        return DISP_E_TYPEMISMATCH;
    value = v.parray;
    return S_OK;
}

HRESULT ValueCodec<SAFEARRAY*>::take(VARIANT& v, SAFEARRAY*& value) {
    return takeBorrowed<SAFEARRAY*>(v, value);
}

void ValueCodec<SAFEARRAY*>::give(SAFEARRAY*& value, VARIANT& v) {
    VariantInit(&v);
    VARTYPE elements = VT_EMPTY;
    // A null array leaves v as VT_EMPTY, which borrow reads back as null; an array of VT_I4 gets
    // VT_ARRAY | VT_I4.
    if (value && SUCCEEDED(SafeArrayGetVartype(value, &elements))) {
        v.vt = VT_ARRAY | elements;
        v.parray = value;
    }
    value = nullptr;
}

HRESULT ValueCodec<SAFEARRAY*>::copy(SAFEARRAY* value, VARIANT& v) {
    SAFEARRAY* copied = nullptr;
    HRESULT hr = SafeArrayCopy(value, &copied);
    if (FAILED(hr))
        return hr;
    give(copied, v);
    return S_OK;
}

void ValueCodec<SAFEARRAY*>::release(SAFEARRAY*& value) {
    SafeArrayDestroy(value);
    value = nullptr;
}

HRESULT valuecodec_detail::interfaceOf(const VARIANT& v, REFIID iid, bool isDispatch,
                                       void** value) {
    *value = nullptr;
    if (v.vt == VT_EMPTY || v.vt == VT_NULL)
        return S_OK;
    if (v.vt != VT_UNKNOWN && v.vt != VT_DISPATCH)
        return DISP_E_TYPEMISMATCH;
    if (!v.punkVal)
        return S_OK;
    // The stored pointer already serves these cases, so one AddRef is enough. A VT_UNKNOWN asked
    // for IDispatch has to go through QueryInterface. Either way the caller owns the reference it
    // gets, and v keeps its own.
    if (iid == IID_IUnknown || (isDispatch && iid == IID_IDispatch && v.vt == VT_DISPATCH)) {
        v.punkVal->AddRef();
        *value = v.punkVal;
        return S_OK;
    }
    return v.punkVal->QueryInterface(iid, value);
}

// Takes over the caller's reference without an AddRef. Earlier content of v is overwritten, not
// freed; a null object is stored as a null pointer, which interfaceOf answers with null and S_OK.
void valuecodec_detail::putInterface(IUnknown* object, bool isDispatch, VARIANT& v) {
    v.vt = isDispatch ? VT_DISPATCH : VT_UNKNOWN;
    v.punkVal = object;
}
