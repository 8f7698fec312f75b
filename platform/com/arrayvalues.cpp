#include "platform/com/arrayvalues.h"

#include "platform/com/arraydata.h"

#include <cstring>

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
    read.values.resize(read.byteSize / sizeof(uint32_t));
    ArrayData data(array);
    if (!read.values.empty()) {
        std::memcpy(read.values.data(), data.get(), read.values.size() * sizeof(uint32_t));
    }
    return read;
}

ComVariant MakeUI4Array(const std::vector<uint32_t>& values) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(values.size()));
    if (array == nullptr) {
        throw HResultException(E_OUTOFMEMORY);
    }
    ComVariant result;
    result.vt = VT_ARRAY | VT_UI4;
    result.parray = array;
    if (!values.empty()) {
        ArrayData data(array);
        std::memcpy(data.get(), values.data(), values.size() * sizeof(uint32_t));
    }
    return result;
}
