#pragma once
// SAFEARRAY: an array of automation values with bounds of its own per
// dimension (any lower bound) and a lock count that keeps it alive while its
// data is accessed. Element sizes are those of this machine: BSTR and
// interface elements are pointers (8 bytes), so counts come from the bounds,
// never from byte sizes.

#include "platform/com/variant.h"

struct SAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
};

// rgsabound holds cDims bounds, the last dimension first.
struct SAFEARRAY {
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    void* pvData;
    SAFEARRAYBOUND rgsabound[1];
};

constexpr USHORT FADF_HAVEVARTYPE = 0x0080;
constexpr USHORT FADF_BSTR = 0x0100;
constexpr USHORT FADF_UNKNOWN = 0x0200;
constexpr USHORT FADF_DISPATCH = 0x0400;
constexpr USHORT FADF_VARIANT = 0x0800;

// `bounds[0]` is dimension 1. Null for element types without arrays, no
// dimensions, or bounds past the range of LONG.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds);
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements);
// Frees the elements (BSTRs, interface references, VARIANT contents) and the
// array; DISP_E_ARRAYISLOCKED while its data is accessed.
HRESULT SafeArrayDestroy(SAFEARRAY* array);
// A deep copy; a null array gives null.
HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy);

UINT SafeArrayGetDim(SAFEARRAY* array);
UINT SafeArrayGetElemsize(SAFEARRAY* array);
HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt);
// Dimensions count from 1; DISP_E_BADINDEX past them.
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound);
// The number of elements over all dimensions; 0 for null.
ULONG SafeArrayElementCount(const SAFEARRAY* array);

// `indices[0]` indexes dimension 1; DISP_E_BADINDEX outside the bounds.
// GetElement gives a copy the caller owns: a new BSTR, an added reference, a
// copied VARIANT. PutElement takes a BSTR or interface pointer itself (other
// types by address) and stores a copy, freeing the old element.
HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* element);
HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, void* element);

// Locks the array and gives its data, dimension 1 varying fastest.
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
