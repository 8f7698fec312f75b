/*
 * VisitInterfaces hands arrays to visitArray, which calls it back for VARIANT elements, so nested
 * arrays are reached; the first failure ends the walk.
 */
#include "platform/com/interfacevisitor.h"

#include "platform/com/safearray.h"

namespace {

HRESULT visitArray(SAFEARRAY* array, VARTYPE elements, const InterfaceVisit& visit) {
    if (!array || (elements != VT_UNKNOWN && elements != VT_DISPATCH && elements != VT_VARIANT))
        return S_OK;
    void* data = nullptr;
    HRESULT hr = SafeArrayAccessData(array, &data);
    if (FAILED(hr))
        return hr;
    ULONG count = SafeArrayElementCount(array);
    // A failed visit leaves the loop, not the function: the array must still be unaccessed or it
    // stays locked.
    for (ULONG i = 0; i < count && SUCCEEDED(hr); ++i) {
        if (elements == VT_VARIANT)
            hr = VisitInterfaces(static_cast<VARIANT*>(data)[i], visit);
        else
            hr = visit(static_cast<IUnknown**>(data)[i], elements == VT_DISPATCH);
    }
    SafeArrayUnaccessData(array);
    return hr;
}

} // namespace

HRESULT VisitInterfaces(VARIANT& value, const InterfaceVisit& visit) {
    // A by-reference VARIANT does not own what it points to.
    if (value.vt & VT_BYREF)
        return S_OK;
    if (value.vt & VT_ARRAY)
        return visitArray(value.parray, value.vt & VT_TYPEMASK, visit);
    // Null pointers are passed to `visit` as well.
    if (value.vt == VT_UNKNOWN || value.vt == VT_DISPATCH)
        return visit(value.punkVal, value.vt == VT_DISPATCH);
    return S_OK;
}
