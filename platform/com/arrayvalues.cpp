/*
 * Moves 32-bit values between plain vectors and the one-dimensional SAFEARRAYs that VARIANTs hold.
 * Reading resolves the VARIANT to its array, then copies the raw bytes out while the data is held
 * accessed. Making goes the other way: the array is put into the result VARIANT first and its
 * elements are filled in place.
 */
#include "platform/com/arrayvalues.h"

#include "platform/com/arraydata.h"

#include <algorithm>
#include <cstring>
#include <limits>

SAFEARRAY* OneDimensionalArrayOf(const VARIANT& variant) {
    if ((variant.vt & VT_ARRAY) == 0) {
        throw HResultException(E_INVALIDARG);
    }
    SAFEARRAY* array = variant.parray;
    if ((variant.vt & VT_BYREF) != 0) {
        array = variant.pparray != nullptr ? *variant.pparray : nullptr;
    }
    if (array == nullptr || SafeArrayGetDim(array) != 1) {
        throw HResultException(E_INVALIDARG);
    }
    return array;
}

ArrayValues ReadArrayValues(const VARIANT& variant) {
    SAFEARRAY* array = OneDimensionalArrayOf(variant);
    ArrayValues read;
    read.elementCount = SafeArrayElementCount(array);
    read.byteSize = uint64_t{SafeArrayGetElemsize(array)} * read.elementCount;
    // Rounds down: three 2-byte elements are 6 bytes and give one value, with the last 2 bytes
    // left out.
    read.values.resize(read.byteSize / sizeof(uint32_t));
    ArrayData data(array);
    // An empty vector may have a null data(), which memcpy must not get even for zero bytes.
    if (!read.values.empty()) {
        std::memcpy(read.values.data(), data.get(), read.values.size() * sizeof(uint32_t));
    }
    return read;
}

ComVariant MakeUI4Array(const std::vector<uint32_t>& values) {
    ComVariant result;
    uint32_t* data = NewUI4Array(values.size(), result);
    if (data == nullptr) {
        throw HResultException(E_OUTOFMEMORY);
    }
    std::copy(values.begin(), values.end(), data);
    return result;
}

uint32_t* NewUI4Array(size_t count, VARIANT& out) {
    VariantClear(&out);
    // Checked before the cast below, which would silently cut a larger count down.
    if (count > std::numeric_limits<ULONG>::max()) {
        return nullptr;
    }
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(count));
    if (array == nullptr) {
        return nullptr;
    }
    out.vt = VT_ARRAY | VT_UI4;
    out.parray = array;
    return static_cast<uint32_t*>(array->pvData);
}
