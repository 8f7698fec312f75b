/*
 * Turns arrays inside a VARIANT into lists of texts or engine descriptions. Both readers first
 * move the VARIANT into a local owner, then check shape and element type, and copy the elements
 * out before the owner releases the array.
 */
#include "engine/locatorarrays.h"

#include "platform/com/arraydata.h"
#include "platform/com/comvariant.h"
#include "platform/com/hresultexception.h"
#include "platform/com/safearray.h"

namespace {

SAFEARRAY* checkedArray(const VARIANT& value) {
    // Checked before the element type, so a plain number gives E_INVALIDARG and not
    // DISP_E_BADVARTYPE.
    if (!(value.vt & VT_ARRAY) || !value.parray || SafeArrayGetDim(value.parray) != 1)
        throw HResultException(E_INVALIDARG);
    return value.parray;
}

std::u16string textOf(BSTR text) {
    // The stored length is used, so a text with a zero character inside is not cut short.
    return text ? std::u16string(text, SysStringLen(text)) : std::u16string();
}

} // namespace

std::vector<std::u16string> StringListFromVariant(VARIANT& names) {
    ComVariant owned;
    owned.attach(&names);
    SAFEARRAY* array = checkedArray(owned);
    // Strips the array flag: VT_ARRAY | VT_BSTR becomes VT_BSTR.
    VARTYPE element = VARTYPE(owned.vt & VT_TYPEMASK);
    if (element != VT_BSTR && element != VT_VARIANT)
        throw HResultException(DISP_E_BADVARTYPE);
    ArrayData data(array);
    std::vector<std::u16string> list;
    for (size_t i = 0; i < data.count(); ++i) {
        if (element == VT_BSTR) {
            list.push_back(textOf(data.as<BSTR>()[i]));
        } else {
            const VARIANT& item = data.as<VARIANT>()[i];
            list.push_back(item.vt == VT_BSTR ? textOf(item.bstrVal) : std::u16string());
        }
    }
    return list;
}

std::vector<TranslationEngineInfoPtr> EngineInfoListFromVariant(VARIANT& infos) {
    ComVariant owned;
    owned.attach(&infos);
    SAFEARRAY* array = checkedArray(owned);
    VARTYPE element = VARTYPE(owned.vt & VT_TYPEMASK);
    if (element != VT_DISPATCH && element != VT_UNKNOWN)
        throw HResultException(DISP_E_BADVARTYPE);
    ArrayData data(array);
    std::vector<TranslationEngineInfoPtr> list;
    for (size_t i = 0; i < data.count(); ++i) {
        ComPtr<IUnknown> item(data.as<IUnknown*>()[i]);
        // Adds an entry even for an element without IDispatch, so list index and array index
        // agree.
        list.emplace_back(item.query<IDispatch>().get());
    }
    return list;
}
