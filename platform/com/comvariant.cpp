/*
 * Builds, copies and moves VARIANTs so that each ComVariant owns its string or interface
 * reference. The constructors here first delegate to the default one, so the value is a valid
 * empty VARIANT before its type and content are set. Moves go through attach and detach, which
 * both rest on VariantMove.
 */
#include "platform/com/comvariant.h"

#include "platform/com/combstr.h"

#include <new>

ComVariant::ComVariant(LONG value) noexcept : ComVariant() {
    vt = VT_I4;
    lVal = value;
}

ComVariant::ComVariant(ULONG value) noexcept : ComVariant() {
    vt = VT_UI4;
    ulVal = value;
}

ComVariant::ComVariant(double value) noexcept : ComVariant() {
    vt = VT_R8;
    dblVal = value;
}

ComVariant::ComVariant(bool value) noexcept : ComVariant() {
    vt = VT_BOOL;
    boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

ComVariant::ComVariant(std::u16string_view text) : ComVariant() {
    // The type is set only after the string exists. If ComBstr throws, the destructor still runs,
    // because the delegated constructor has finished, and finds an empty value.
    bstrVal = ComBstr(text).detach();
    vt = VT_BSTR;
}

ComVariant::ComVariant(IDispatch* object) noexcept : ComVariant() {
    vt = VT_DISPATCH;
    pdispVal = object;
    // VariantClear in the destructor gives this reference back.
    if (object)
        object->AddRef();
}

ComVariant::ComVariant(IUnknown* object) noexcept : ComVariant() {
    vt = VT_UNKNOWN;
    punkVal = object;
    if (object)
        object->AddRef();
}

ComVariant::ComVariant(const ComVariant& other) : ComVariant() {
    HRESULT hr = VariantCopy(this, &other);
    if (hr == E_OUTOFMEMORY)
        throw std::bad_alloc();
}

ComVariant::ComVariant(ComVariant&& other) noexcept : ComVariant() {
    // attach replaces an existing value, so this object must be initialised before the call.
    attach(&other);
}

ComVariant& ComVariant::operator=(const ComVariant& other) {
    // Copies before the old value is touched, so a throw leaves it unchanged.
    if (this != &other)
        *this = ComVariant(other);
    return *this;
}

ComVariant& ComVariant::operator=(ComVariant&& other) noexcept {
    if (this != &other)
        attach(&other);
    return *this;
}

VARIANT* ComVariant::put() noexcept {
    VariantClear(this);
    return this;
}

HRESULT ComVariant::attach(VARIANT* source) noexcept {
    return VariantMove(this, source);
}

HRESULT ComVariant::detach(VARIANT* dest) noexcept {
    return VariantMove(dest, this);
}

// The view points into the BSTR and lasts only until the value is changed or destroyed. Its length
// comes from the BSTR, so embedded null characters are kept.
std::u16string_view ComVariant::text() const {
    if (vt != VT_BSTR || !bstrVal)
        return {};
    return {bstrVal, SysStringLen(bstrVal)};
}
