/*
 * Copies lists of strings out of and into one-dimensional SAFEARRAYs held in VARIANTs. Reading
 * first finds the array and checks its shape, then picks the loop by the array's own element type
 * rather than by the VARIANT's vt.
 */
#include "addinhelper/variantstrings.h"

#include "platform/com/arraydata.h"
#include "platform/com/combstr.h"
#include "platform/com/hresultexception.h"
#include "platform/com/safearray.h"

namespace {

SAFEARRAY* arrayOf(const VARIANT& list) {
    if (!(list.vt & VT_ARRAY))
        throw HResultException(DISP_E_BADVARTYPE);
    SAFEARRAY* array =
        (list.vt & VT_BYREF) ? (list.pparray ? *list.pparray : nullptr) : list.parray;
    // No array counts as an empty list, not an error; VariantToStringList returns early on it.
    if (!array)
        return nullptr;
    if (SafeArrayGetDim(array) != 1)
        throw HResultException(DISP_E_BADVARTYPE);
    return array;
}

} // namespace

std::vector<std::u16string> VariantToStringList(const VARIANT& list) {
    std::vector<std::u16string> texts;
    SAFEARRAY* array = arrayOf(list);
    if (!array)
        return texts;
    VARTYPE type = VT_EMPTY;
    ThrowIfFailed(SafeArrayGetVartype(array, &type));
    const ULONG count = SafeArrayElementCount(array);
    const ArrayData access(array);
    if (type == VT_BSTR) {
        for (ULONG i = 0; i < count; ++i)
            texts.push_back(ComBstr(access.as<BSTR>()[i]).str());
    } else if (type == VT_VARIANT) {
        for (ULONG i = 0; i < count; ++i) {
            const VARIANT& element = access.as<VARIANT>()[i];
            // One element of another type fails the whole list; nothing is converted.
            if (element.vt != VT_BSTR)
                throw HResultException(DISP_E_BADVARTYPE);
            texts.push_back(ComBstr(element.bstrVal).str());
        }
    } else {
        throw HResultException(DISP_E_BADVARTYPE);
    }
    return texts;
}

ComVariant MakeVariantStringArray(const std::vector<std::u16string>& texts) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, ULONG(texts.size()));
    if (!array)
        throw HResultException(E_OUTOFMEMORY);
    // Holds the array before the loop starts, so a throw midway does not leave it without an
    // owner.
    ComVariant result;
    result.vt = VT_ARRAY | VT_VARIANT;
    result.parray = array;
    for (LONG i = 0; i < LONG(texts.size()); ++i) {
        ComVariant element(texts[size_t(i)]);
        // Stores a copy, so element can free its own string each round.
        ThrowIfFailed(SafeArrayPutElement(array, &i, &element));
    }
    return result;
}
