#pragma once
// VARIANT: one value of an automation type, with the calls that clear, copy
// and convert it. A VARIANT owns its BSTR, its interface reference and its
// array unless VT_BYREF is set.

#include "platform/com/dispatch.h"

struct SAFEARRAY;

using VARTYPE = USHORT;
using VARIANT_BOOL = SHORT;
using FLOAT = float;
using DOUBLE = double;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_NULL = 1;
constexpr VARTYPE VT_I2 = 2;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_R4 = 4;
constexpr VARTYPE VT_R8 = 5;
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_DISPATCH = 9;
constexpr VARTYPE VT_ERROR = 10;
constexpr VARTYPE VT_BOOL = 11;
constexpr VARTYPE VT_VARIANT = 12;
constexpr VARTYPE VT_UNKNOWN = 13;
constexpr VARTYPE VT_UI4 = 19;
constexpr VARTYPE VT_ARRAY = 0x2000;
constexpr VARTYPE VT_BYREF = 0x4000;
constexpr VARTYPE VT_TYPEMASK = 0x0FFF;

struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        SHORT iVal;
        LONG lVal;
        ULONG ulVal;
        FLOAT fltVal;
        DOUBLE dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        SHORT* piVal;
        LONG* plVal;
        ULONG* pulVal;
        FLOAT* pfltVal;
        DOUBLE* pdblVal;
        VARIANT_BOOL* pboolVal;
        SCODE* pscode;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        SAFEARRAY** pparray;
        VARIANT* pvarVal;
        void* byref;
    };
};

// Flags of VariantChangeType.
constexpr USHORT VARIANT_NOVALUEPROP = 0x01;
// VT_BOOL becomes "True" / "False" rather than "-1" / "0".
constexpr USHORT VARIANT_ALPHABOOL = 0x02;

// Whether `vt` is a type this layer handles in a VARIANT.
bool IsValidVariantType(VARTYPE vt);

void VariantInit(VARIANTARG* v);
// Frees what the VARIANT owns and leaves it VT_EMPTY. A locked array is not
// destroyed: DISP_E_ARRAYISLOCKED and the VARIANT is unchanged.
HRESULT VariantClear(VARIANTARG* v);
// A deep copy: BSTRs and arrays are copied, interfaces get a reference. A
// VT_BYREF source is copied as the reference. `dest` is cleared first.
HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* source);
// Moves the value of `source` into `dest` (cleared first); `source` is left
// VT_EMPTY. Nothing moves when `dest` cannot be cleared.
HRESULT VariantMove(VARIANT* dest, VARIANT* source);
// As VariantCopy, but a VT_BYREF source gives a copy of the value it refers to.
HRESULT VariantCopyInd(VARIANT* dest, const VARIANTARG* source);
// Converts `source` (dereferenced when VT_BYREF) to `vt` into `dest`, which
// may be `source`. Between VT_EMPTY, the numbers, VT_BOOL and VT_BSTR;
// DISP_E_TYPEMISMATCH for other pairs or text that is no number,
// DISP_E_OVERFLOW for values outside the target's range. Numbers are written
// and read with '.' whatever the locale.
HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* source, USHORT flags, VARTYPE vt);
