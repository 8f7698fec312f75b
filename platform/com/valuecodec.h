#pragma once
// How each value type of an interface method travels in a VARIANT: LONG,
// ULONG, SHORT, bool, float, double, BSTR, VARIANT, SAFEARRAY* and interface
// pointers. Values read from a VARIANT are converted as automation converts
// them (a number given for a BSTR becomes its text, a VT_BOOL for a LONG -1).
//
//   borrow: the value for a call, converting the VARIANT in place; the VARIANT keeps it.
//   take:   moves the value out of the VARIANT, which is left empty.
//   give:   moves an owned value into the VARIANT.
//   copy:   puts a copy of a value the caller keeps into the VARIANT.
//   release: frees an owned value.

#include "platform/com/safearray.h"
#include "platform/com/unknown.h"

#include <concepts>
#include <type_traits>

template <class V> struct ValueCodec;

namespace valuecodec_detail {

template <class V, VARTYPE Type, auto Field> struct Scalar {
    static constexpr VARTYPE vt = Type;
    static HRESULT borrow(VARIANT& v, V& value) {
        if (v.vt != vt) {
            HRESULT hr = VariantChangeType(&v, &v, 0, vt);
            if (FAILED(hr))
                return hr;
        }
        value = V(v.*Field);
        return S_OK;
    }
    static HRESULT take(VARIANT& v, V& value) {
        HRESULT hr = borrow(v, value);
        VariantClear(&v);
        return hr;
    }
    static void give(V& value, VARIANT& v) { copy(value, v); }
    static HRESULT copy(const V& value, VARIANT& v) {
        VariantInit(&v);
        v.vt = vt;
        v.*Field = value;
        return S_OK;
    }
    static void release(V&) {}
};

} // namespace valuecodec_detail

template <> struct ValueCodec<LONG> : valuecodec_detail::Scalar<LONG, VT_I4, &VARIANT::lVal> {};
template <> struct ValueCodec<ULONG> : valuecodec_detail::Scalar<ULONG, VT_UI4, &VARIANT::ulVal> {};
template <> struct ValueCodec<SHORT> : valuecodec_detail::Scalar<SHORT, VT_I2, &VARIANT::iVal> {};
template <> struct ValueCodec<float> : valuecodec_detail::Scalar<float, VT_R4, &VARIANT::fltVal> {};
template <>
struct ValueCodec<double> : valuecodec_detail::Scalar<double, VT_R8, &VARIANT::dblVal> {};

template <> struct ValueCodec<bool> {
    static constexpr VARTYPE vt = VT_BOOL;
    static HRESULT borrow(VARIANT& v, bool& value);
    static HRESULT take(VARIANT& v, bool& value);
    static void give(bool& value, VARIANT& v) { copy(value, v); }
    static HRESULT copy(bool value, VARIANT& v);
    static void release(bool&) {}
};

template <> struct ValueCodec<BSTR> {
    static constexpr VARTYPE vt = VT_BSTR;
    // VT_EMPTY gives a null BSTR.
    static HRESULT borrow(VARIANT& v, BSTR& value);
    static HRESULT take(VARIANT& v, BSTR& value);
    static void give(BSTR& value, VARIANT& v);
    static HRESULT copy(BSTR value, VARIANT& v);
    static void release(BSTR& value);
};

template <> struct ValueCodec<VARIANT> {
    static constexpr VARTYPE vt = VT_VARIANT;
    static HRESULT borrow(VARIANT& v, VARIANT& value);
    static HRESULT take(VARIANT& v, VARIANT& value);
    static void give(VARIANT& value, VARIANT& v);
    // A VT_BYREF value is copied as the value it refers to.
    static HRESULT copy(const VARIANT& value, VARIANT& v);
    static void release(VARIANT& value);
};

// A null array travels as VT_EMPTY.
template <> struct ValueCodec<SAFEARRAY*> {
    static constexpr VARTYPE vt = VT_ARRAY;
    static HRESULT borrow(VARIANT& v, SAFEARRAY*& value);
    static HRESULT take(VARIANT& v, SAFEARRAY*& value);
    static void give(SAFEARRAY*& value, VARIANT& v);
    static HRESULT copy(SAFEARRAY* value, VARIANT& v);
    static void release(SAFEARRAY*& value);
};

namespace valuecodec_detail {

// The interface pointer a VT_UNKNOWN or VT_DISPATCH holds, asked for `iid`
// unless it is IUnknown or the VARIANT's own IDispatch; null for VT_EMPTY.
HRESULT interfaceOf(const VARIANT& v, REFIID iid, bool isDispatch, void** value);
void putInterface(IUnknown* object, bool isDispatch, VARIANT& v);

} // namespace valuecodec_detail

template <class I>
requires std::derived_from<I, IUnknown>
struct ValueCodec<I*> {
    static constexpr bool isDispatch = std::derived_from<I, IDispatch>;
    static constexpr VARTYPE vt = isDispatch ? VT_DISPATCH : VT_UNKNOWN;

    // The VARIANT comes to hold the interface asked for, which it then keeps.
    static HRESULT borrow(VARIANT& v, I*& value) {
        void* found = nullptr;
        HRESULT hr = valuecodec_detail::interfaceOf(v, IidOf<I>, isDispatch, &found);
        if (FAILED(hr))
            return hr;
        value = static_cast<I*>(found);
        VariantClear(&v);
        valuecodec_detail::putInterface(value, isDispatch, v);
        return S_OK;
    }
    static HRESULT take(VARIANT& v, I*& value) {
        void* found = nullptr;
        HRESULT hr = valuecodec_detail::interfaceOf(v, IidOf<I>, isDispatch, &found);
        VariantClear(&v);
        value = static_cast<I*>(found);
        return hr;
    }
    static void give(I*& value, VARIANT& v) {
        VariantInit(&v);
        valuecodec_detail::putInterface(value, isDispatch, v);
        value = nullptr;
    }
    static HRESULT copy(I* value, VARIANT& v) {
        if (value)
            value->AddRef();
        give(value, v);
        return S_OK;
    }
    static void release(I*& value) {
        if (value)
            value->Release();
        value = nullptr;
    }
};

// Whether T is a type that ValueCodec knows.
template <class T>
concept CodecValue = requires {
    ValueCodec<T>::vt;
};
