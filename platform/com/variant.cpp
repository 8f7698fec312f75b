/*
 * Clears, copies, moves and converts VARIANTs, along with the strings, arrays and interface
 * references they own. VariantCopy builds a complete duplicate in a local ScopedVariant, and
 * VariantMove then clears the target and hands the duplicate over, so a failure on the way leaves
 * the target as it was. VariantCopyInd first resolves a VT_BYREF source. VariantChangeType builds
 * on these: it takes its own dereferenced copy, lets convert turn it into text or a Number, and
 * moves the result out.
 */
#include "platform/com/variant.h"

#include "platform/com/safearray.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace {

bool isScalar(VARTYPE t) {
    switch (t) {
    case VT_I2:
    case VT_I4:
    case VT_UI4:
    case VT_R4:
    case VT_R8:
    case VT_BOOL:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
    case VT_ERROR:
        return true;
    default:
        return false;
    }
}

// Frees a VARIANT on every path of a conversion.
class ScopedVariant {
public:
    ScopedVariant() { VariantInit(&v); }
    ~ScopedVariant() { VariantClear(&v); }
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;
    VARIANT v;
};

// The value a VT_BYREF VARIANT refers to, without taking ownership.
HRESULT dereference(const VARIANT& ref, VARIANT& value) {
    if (!ref.byref)
        return E_INVALIDARG;
    VARTYPE vt = ref.vt & ~VT_BYREF;
    if (vt == VT_VARIANT) {
        // One level of reference is followed. A VARIANT that itself holds a reference is refused,
        // so the result is never VT_BYREF.
        if (ref.pvarVal->vt & VT_BYREF)
            return E_INVALIDARG;
        value = *ref.pvarVal;
        return S_OK;
    }
    VariantInit(&value);
    value.vt = vt;
    if (vt & VT_ARRAY) {
        value.parray = *ref.pparray;
        return S_OK;
    }
    switch (vt) {
    case VT_I2:
        value.iVal = *ref.piVal;
        break;
    case VT_I4:
        value.lVal = *ref.plVal;
        break;
    case VT_UI4:
        value.ulVal = *ref.pulVal;
        break;
    case VT_R4:
        value.fltVal = *ref.pfltVal;
        break;
    case VT_R8:
        value.dblVal = *ref.pdblVal;
        break;
    case VT_BOOL:
        value.boolVal = *ref.pboolVal;
        break;
    case VT_ERROR:
        value.scode = *ref.pscode;
        break;
    case VT_BSTR:
        value.bstrVal = *ref.pbstrVal;
        break;
    case VT_DISPATCH:
        value.pdispVal = *ref.ppdispVal;
        break;
    case VT_UNKNOWN:
        value.punkVal = *ref.ppunkVal;
        break;
    default:
        return DISP_E_BADVARTYPE;
    }
    return S_OK;
}

// --- Conversions between VT_EMPTY, numbers, VT_BOOL and VT_BSTR ---

// A number read from a VARIANT: integers exactly, reals as doubles.
struct Number {
    bool isReal = false;
    int64_t integer = 0;
    double real = 0;
};

// Decimal text with an optional sign, fraction and exponent, blanks around it.
HRESULT parseNumber(std::u16string_view text, Number& n) {
    auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    std::string ascii;
    for (char16_t c : text) {
        if (c > 0x7F)
            return DISP_E_TYPEMISMATCH;
        ascii += char(c);
    }
    // from_chars accepts a leading minus but no leading plus, so a plus is stepped over: "+1.5E3"
    // is parsed from the "1" and gives 1500.
    size_t start = !ascii.empty() && ascii[0] == '+' ? 1 : 0;
    // from_chars alone would also take "inf" and "nan".
    if (ascii.find_first_not_of("0123456789.eE+-", start) != std::string::npos ||
        ascii.find_first_of("0123456789") == std::string::npos)
        return DISP_E_TYPEMISMATCH;
    const char* end = ascii.data() + ascii.size();
    n = {true, 0, 0.0};
    auto [ptr, ec] = std::from_chars(ascii.data() + start, end, n.real);
    if (ptr != end)
        return DISP_E_TYPEMISMATCH;
    if (ec == std::errc::result_out_of_range) {
        // The same error code covers values too large and too small for a double. "1e400" is an
        // overflow, while the minus in "1e-400" marks a tiny value that becomes 0.
        size_t e = ascii.find_first_of("eE");
        if (e == std::string::npos || ascii[e + 1] != '-')
            return DISP_E_OVERFLOW;
        n.real = 0.0;
    } else if (ec != std::errc()) {
        return DISP_E_TYPEMISMATCH;
    }
    return S_OK;
}

bool equalsIgnoringCase(std::u16string_view text, std::u16string_view lowerCaseWord) {
    if (text.size() != lowerCaseWord.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i] >= u'A' && text[i] <= u'Z' ? char16_t(text[i] + 32) : text[i];
        if (c != lowerCaseWord[i])
            return false;
    }
    return true;
}

std::u16string_view textOf(BSTR text) {
    return text ? std::u16string_view(text, SysStringLen(text)) : std::u16string_view();
}

// The integer cases set only `integer`, so `n` must arrive freshly constructed with `isReal`
// false. Text is parsed as a real, even "12".
HRESULT numberOf(const VARIANT& v, Number& n) {
    switch (v.vt) {
    case VT_EMPTY:
        n.integer = 0;
        return S_OK;
    case VT_I2:
        n.integer = v.iVal;
        return S_OK;
    case VT_I4:
        n.integer = v.lVal;
        return S_OK;
    case VT_UI4:
        n.integer = v.ulVal;
        return S_OK;
    case VT_BOOL:
        n.integer = v.boolVal ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    case VT_R4:
        n = {true, 0, v.fltVal};
        return S_OK;
    case VT_R8:
        n = {true, 0, v.dblVal};
        return S_OK;
    case VT_BSTR:
        return parseNumber(textOf(v.bstrVal), n);
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

// Rounds half to even, as automation does, into [low, high].
HRESULT toInteger(const Number& n, int64_t low, int64_t high, int64_t& out) {
    if (!n.isReal) {
        if (n.integer < low || n.integer > high)
            return DISP_E_OVERFLOW;
        out = n.integer;
        return S_OK;
    }
    // Rounding comes before the range check and follows the current rounding mode, by default ties
    // to even: 2.5 and 1.5 both give 2. For VT_I4, 2147483647.5 rounds to 2147483648 and is out of
    // range.
    double r = std::nearbyint(n.real);
    // Comparisons with NaN are false, so the negated form turns NaN into DISP_E_OVERFLOW before
    // the cast, which would be undefined for it.
    if (!(r >= double(low) && r <= double(high)))
        return DISP_E_OVERFLOW;
    out = int64_t(r);
    return S_OK;
}

double toReal(const Number& n) {
    return n.isReal ? n.real : double(n.integer);
}

std::u16string widen(const char* ascii) {
    return std::u16string(ascii, ascii + std::strlen(ascii));
}

std::u16string formatNumber(const VARIANT& v, USHORT flags) {
    char buffer[64];
    switch (v.vt) {
    case VT_BOOL:
        if (flags & VARIANT_ALPHABOOL)
            return v.boolVal ? u"True" : u"False";
        return v.boolVal ? u"-1" : u"0";
    case VT_R4:
        // Negative zero compares equal to 0 and is replaced, so it prints as "0" and not "-0".
        // Seven digits hide the noise of widening a FLOAT: 0.1 prints as "0.1".
        std::snprintf(buffer, sizeof buffer, "%.7G", v.fltVal == 0 ? 0.0 : double(v.fltVal));
        return widen(buffer);
    case VT_R8:
        std::snprintf(buffer, sizeof buffer, "%.15G", v.dblVal == 0 ? 0.0 : v.dblVal);
        return widen(buffer);
    default: {
        Number n;
        numberOf(v, n);
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(n.integer));
        return widen(buffer);
    }
    }
}

// `to` must come in as VT_EMPTY. Its `vt` is set only once the value is in place, so after a
// failure it still owns nothing.
HRESULT convert(const VARIANT& from, USHORT flags, VARTYPE vt, VARIANT& to) {
    if (from.vt == VT_NULL || from.vt == VT_ERROR || from.vt == VT_DISPATCH ||
        from.vt == VT_UNKNOWN || (from.vt & VT_ARRAY))
        return DISP_E_TYPEMISMATCH;
    if (vt == VT_BSTR) {
        std::u16string text = from.vt == VT_EMPTY ? std::u16string() : formatNumber(from, flags);
        to.bstrVal = SysAllocStringLen(text.data(), UINT(text.size()));
        if (!to.bstrVal)
            return E_OUTOFMEMORY;
        to.vt = VT_BSTR;
        return S_OK;
    }
    if (vt == VT_BOOL && from.vt == VT_BSTR) {
        std::u16string_view text = textOf(from.bstrVal);
        // The two words are tried before number parsing, which would refuse them. They must match
        // without blanks, whereas " 1 " is still accepted below as a number.
        if (equalsIgnoringCase(text, u"true") || equalsIgnoringCase(text, u"false")) {
            to.boolVal = equalsIgnoringCase(text, u"true") ? VARIANT_TRUE : VARIANT_FALSE;
            to.vt = VT_BOOL;
            return S_OK;
        }
    }
    Number n;
    HRESULT hr = numberOf(from, n);
    if (FAILED(hr))
        return hr;
    int64_t i = 0;
    switch (vt) {
    case VT_I2:
        hr = toInteger(n, std::numeric_limits<SHORT>::min(), std::numeric_limits<SHORT>::max(), i);
        to.iVal = SHORT(i);
        break;
    case VT_I4:
        hr = toInteger(n, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max(), i);
        to.lVal = LONG(i);
        break;
    case VT_UI4:
        hr = toInteger(n, 0, std::numeric_limits<ULONG>::max(), i);
        to.ulVal = ULONG(i);
        break;
    case VT_R4: {
        double r = toReal(n);
        // Infinities and NaN pass through; only a finite value beyond FLT_MAX, such as 1e300,
        // counts as overflow.
        if (std::isfinite(r) && std::fabs(r) > FLT_MAX)
            return DISP_E_OVERFLOW;
        to.fltVal = FLOAT(r);
        break;
    }
    case VT_R8:
        to.dblVal = toReal(n);
        break;
    case VT_BOOL:
        to.boolVal = toReal(n) != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    default:
        return DISP_E_TYPEMISMATCH;
    }
    if (FAILED(hr))
        return hr;
    to.vt = vt;
    return S_OK;
}

} // namespace

// VT_EMPTY and VT_NULL are valid only on their own, and VT_VARIANT only with VT_ARRAY or VT_BYREF.
// A bare VT_BYREF fails, as its base is VT_EMPTY.
bool IsValidVariantType(VARTYPE vt) {
    VARTYPE base = vt & VT_TYPEMASK;
    if (vt & ~(VT_TYPEMASK | VT_ARRAY | VT_BYREF))
        return false;
    if (vt & (VT_ARRAY | VT_BYREF))
        return isScalar(base) || base == VT_VARIANT;
    return base == VT_EMPTY || base == VT_NULL || isScalar(base);
}

// Frees nothing, so calling it on a VARIANT that owns something would leak that value.
void VariantInit(VARIANTARG* v) {
    std::memset(v, 0, sizeof(VARIANT));
    v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANTARG* v) {
    if (!v)
        return E_INVALIDARG;
    if (!IsValidVariantType(v->vt))
        return DISP_E_BADVARTYPE;
    // The array is destroyed before anything is reset, so a failure returns with the VARIANT
    // intact. A VT_BYREF type matches no branch here and is merely reset.
    if (v->vt & VT_ARRAY && !(v->vt & VT_BYREF)) {
        HRESULT hr = SafeArrayDestroy(v->parray);
        if (FAILED(hr))
            return hr;
    } else if (v->vt == VT_BSTR) {
        SysFreeString(v->bstrVal);
    } else if ((v->vt == VT_DISPATCH || v->vt == VT_UNKNOWN) && v->punkVal) {
        v->punkVal->Release();
    }
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* source) {
    if (!dest || !source)
        return E_INVALIDARG;
    if (dest == source)
        return S_OK;
    if (!IsValidVariantType(source->vt))
        return DISP_E_BADVARTYPE;
    ScopedVariant copy;
    // For a moment the copy shares the source's pointers, which its destructor would free. Each
    // branch therefore replaces the pointer or adds a reference before any return. VT_BYREF types
    // match no branch and keep the shared address.
    copy.v = *source;
    if (source->vt & VT_ARRAY && !(source->vt & VT_BYREF)) {
        copy.v.parray = nullptr;
        HRESULT hr = SafeArrayCopy(source->parray, &copy.v.parray);
        if (FAILED(hr))
            return hr;
    } else if (source->vt == VT_BSTR) {
        copy.v.bstrVal = CopyBstr(source->bstrVal);
        if (source->bstrVal && !copy.v.bstrVal) {
            copy.v.vt = VT_EMPTY;
            return E_OUTOFMEMORY;
        }
    } else if ((source->vt == VT_DISPATCH || source->vt == VT_UNKNOWN) && source->punkVal) {
        source->punkVal->AddRef();
    }
    // If `dest` holds a locked array the move fails, and the destructor of `copy` frees the
    // duplicate or gives back the added reference.
    return VariantMove(dest, &copy.v);
}

HRESULT VariantMove(VARIANT* dest, VARIANT* source) {
    if (!dest || !source)
        return E_INVALIDARG;
    if (dest == source)
        return S_OK;
    HRESULT hr = VariantClear(dest);
    if (FAILED(hr))
        return hr;
    *dest = *source;
    VariantInit(source);
    return S_OK;
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANTARG* source) {
    if (!dest || !source)
        return E_INVALIDARG;
    if (!(source->vt & VT_BYREF))
        return VariantCopy(dest, source);
    if (!IsValidVariantType(source->vt))
        return DISP_E_BADVARTYPE;
    // A plain VARIANT and not a ScopedVariant: dereference fills it with pointers that still
    // belong to someone else, and clearing it would free them.
    VARIANT value;
    HRESULT hr = dereference(*source, value);
    if (FAILED(hr))
        return hr;
    ScopedVariant copy;
    hr = VariantCopy(&copy.v, &value);
    if (FAILED(hr))
        return hr;
    return VariantMove(dest, &copy.v);
}

HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* source, USHORT flags, VARTYPE vt) {
    if (!dest || !source)
        return E_INVALIDARG;
    if (!IsValidVariantType(vt) || (vt & VT_BYREF))
        return DISP_E_BADVARTYPE;
    // Working on a separate copy lets `dest` and `source` be the same VARIANT and keeps `dest`
    // untouched until the conversion has succeeded.
    ScopedVariant value;
    HRESULT hr = VariantCopyInd(&value.v, source);
    if (FAILED(hr))
        return hr;
    // Equal types must be caught before convert, which refuses interfaces and arrays: VT_DISPATCH
    // to VT_DISPATCH succeeds as a copy with its own reference.
    if (value.v.vt == vt)
        return VariantMove(dest, &value.v);
    ScopedVariant converted;
    if (vt == VT_EMPTY || vt == VT_NULL) {
        if (value.v.vt != VT_EMPTY)
            return DISP_E_TYPEMISMATCH;
        converted.v.vt = vt;
    } else {
        hr = convert(value.v, flags, vt, converted.v);
        if (FAILED(hr))
            return hr;
    }
    return VariantMove(dest, &converted.v);
}
