#pragma once
// A VARIANT that clears itself on every path; it passes as VARIANT* where
// the calls want one.

#include "platform/com/variant.h"

#include <string>
#include <string_view>

class ComVariant : public VARIANT {
public:
    ComVariant() noexcept { VariantInit(this); }
    explicit ComVariant(LONG value) noexcept;
    explicit ComVariant(ULONG value) noexcept;
    explicit ComVariant(double value) noexcept;
    // VT_BOOL with VARIANT_TRUE or VARIANT_FALSE.
    explicit ComVariant(bool value) noexcept;
    explicit ComVariant(std::u16string_view text);
    // Adds a reference of its own; a null pointer stays null.
    explicit ComVariant(IDispatch* object) noexcept;
    explicit ComVariant(IUnknown* object) noexcept;
    ComVariant(const ComVariant& other);
    ComVariant(ComVariant&& other) noexcept;
    ~ComVariant() { VariantClear(this); }

    ComVariant& operator=(const ComVariant& other);
    ComVariant& operator=(ComVariant&& other) noexcept;

    // Clears the value and gives the VARIANT to a call that fills it.
    VARIANT* put() noexcept;
    // Takes over `source`, which is left VT_EMPTY.
    HRESULT attach(VARIANT* source) noexcept;
    // Moves the value to `dest` (cleared first) and leaves this VT_EMPTY.
    HRESULT detach(VARIANT* dest) noexcept;
    // Converts in place.
    HRESULT changeType(VARTYPE vt, USHORT flags = 0) noexcept {
        return VariantChangeType(this, this, flags, vt);
    }
    // The text of a VT_BSTR value (empty for a null BSTR); empty for any other type.
    std::u16string_view text() const;
};
