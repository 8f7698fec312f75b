#pragma once
// Reading in-parameters and filling out parameters (E_POINTER for a null one).

#include "platform/com/combstr.h"
#include "platform/com/comptr.h"

#include <string_view>

// The text of an in-parameter BSTR, without a copy; null reads as empty.
inline std::u16string_view TextOf(BSTR text) {
    return text ? std::u16string_view(text, SysStringLen(text)) : std::u16string_view();
}

inline HRESULT PutText(std::u16string_view text, BSTR* out) {
    if (!out)
        return E_POINTER;
    *out = ComBstr(text).detach();
    return *out ? S_OK : E_OUTOFMEMORY;
}

template <class T> HRESULT PutValue(T value, T* out) {
    if (!out)
        return E_POINTER;
    *out = value;
    return S_OK;
}

template <class Interface, class Object>
HRESULT PutObject(const ComPtr<Object>& object, Interface** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!object)
        return S_OK;
    return object->QueryInterface(IidOf<Interface>, reinterpret_cast<void**>(out));
}
