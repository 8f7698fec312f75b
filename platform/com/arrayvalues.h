#pragma once
// One-dimensional arrays of 32-bit values in VARIANTs, as engines exchange
// them. Failures are thrown as HResultException.

#include "platform/com/comvariant.h"

#include <cstdint>
#include <vector>

// The elements read as 32-bit values whatever type the array declares (its
// byte size divided by 4). The VARIANT must hold a one-dimensional array,
// directly or by reference: E_INVALIDARG otherwise. It is left as it was.
struct ArrayValues {
    uint64_t byteSize = 0;
    uint64_t elementCount = 0;
    std::vector<uint32_t> values;
};
ArrayValues ReadArrayValues(const VARIANT& variant);
// The one-dimensional array the VARIANT holds, directly or by reference;
// E_INVALIDARG when it holds none.
SAFEARRAY* OneDimensionalArrayOf(const VARIANT& variant);

// A VT_ARRAY | VT_UI4 array from 0 holding `values`; E_OUTOFMEMORY when it
// cannot be made.
ComVariant MakeUI4Array(const std::vector<uint32_t>& values);
// A VT_ARRAY | VT_UI4 array from 0 of `count` zeros put in `out` (cleared
// first), whose elements are given to be filled where they lie, as no one
// else holds it yet; null (and `out` empty) when it cannot be made.
uint32_t* NewUI4Array(size_t count, VARIANT& out);
