/*
 * Checks clearing, copying and conversion of VARIANTs, and the ComVariant wrapper that holds one.
 * Ownership is observed from outside: a CountingObject exposes its reference count, and BSTR and
 * array pointers are compared to tell a deep copy from a shared or moved value. Tests that count
 * references end their holders in an inner block or clear them by hand, then expect the count back
 * at 0. Most conversions run from one table, with separate tests for in-place changes, references
 * and interfaces.
 */
#include "platform/com/combstr.h"
#include "platform/com/comvariant.h"
#include "platform/com/countingobject_test.h"
#include "platform/com/safearray.h"
#include "platform/com/variant.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Assigning a pointer to a raw VARIANT adds no reference, so each AddRef supplies the one that
// VariantClear gives back.
TEST(Variant, ClearGivesBackWhatTheVariantOwns) {
    CountingObject object;
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DISPATCH;
    v.pdispVal = &object;
    object.AddRef();
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(v.vt, VT_EMPTY);
    EXPECT_EQ(object.references, 0u);

    v.vt = VT_UNKNOWN;
    v.punkVal = &object;
    object.AddRef();
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(object.references, 0u);

    // An array of interfaces inside an array of VARIANTs.
    SAFEARRAY* inner = SafeArrayCreateVector(VT_UNKNOWN, 0, 2);
    LONG i = 1;
    // SafeArrayPutElement takes a reference of its own, so the count is 1 after this. Slot 0 stays
    // null, and destroying the array must cope with that.
    SafeArrayPutElement(inner, &i, static_cast<IUnknown*>(&object));
    VARIANT element;
    VariantInit(&element);
    element.vt = VT_ARRAY | VT_UNKNOWN;
    element.parray = inner;
    v.vt = VT_ARRAY | VT_VARIANT;
    v.parray = SafeArrayCreateVector(VT_VARIANT, 0, 1);
    i = 0;
    // Storing the element copies the inner array too, which raises the count to 2. Clearing
    // `element` brings it back to 1, and clearing the outer array must reach through both levels
    // to bring it to 0.
    SafeArrayPutElement(v.parray, &i, &element);
    VariantClear(&element);
    EXPECT_EQ(object.references, 1u);
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(object.references, 0u);
}

// The VARIANT holds only the address of the owner's BSTR field. If VariantClear freed through it,
// the text read afterwards would already be gone.
TEST(Variant, ClearLeavesByRefValuesToTheirOwner) {
    ComVariant owner(std::u16string_view(u"owned elsewhere"));
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_BYREF | VT_BSTR;
    ref.pbstrVal = &owner.bstrVal;
    EXPECT_EQ(VariantClear(&ref), S_OK);
    EXPECT_EQ(owner.text(), u"owned elsewhere");
}

TEST(Variant, ClearRefusesLockedArraysAndBadTypes) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_I4;
    v.parray = SafeArrayCreateVector(VT_I4, 0, 3);
    void* data = nullptr;
    // Accessing the data locks the array until SafeArrayUnaccessData. Once unlocked, the same
    // VARIANT clears normally, so the refusal kept it usable.
    SafeArrayAccessData(v.parray, &data);
    EXPECT_EQ(VariantClear(&v), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(v.vt, VT_ARRAY | VT_I4) << "a failed clear changes nothing";
    SafeArrayUnaccessData(v.parray);
    EXPECT_EQ(VariantClear(&v), S_OK);

    // 0x7FF lies within VT_TYPEMASK but names no handled type, so the check of the base type
    // refuses it. The VARIANT owns nothing at this point.
    v.vt = 0x7FF;
    EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE);
    EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
}

TEST(Variant, CopyIsDeepForEveryOwningType) {
    CountingObject object;
    {
        // The explicit length carries the embedded zero into the BSTR. A copy that stopped at a
        // terminator would come out as "a" alone.
        ComVariant text(std::u16string_view(u"a\0b", 3));
        ComVariant textCopy(text);
        EXPECT_NE(textCopy.bstrVal, text.bstrVal);
        EXPECT_EQ(textCopy.text(), std::u16string_view(u"a\0b", 3));

        ComVariant dispatch(static_cast<IDispatch*>(&object));
        ComVariant dispatchCopy(dispatch);
        ComVariant unknown(static_cast<IUnknown*>(&object));
        ComVariant unknownCopy;
        EXPECT_EQ(VariantCopy(&unknownCopy, &unknown), S_OK);
        EXPECT_EQ(unknownCopy.vt, VT_UNKNOWN);
        // One reference each for `dispatch`, `dispatchCopy`, `unknown` and `unknownCopy`.
        EXPECT_EQ(object.references, 4u);

        ComVariant array;
        array.vt = VT_ARRAY | VT_BSTR;
        // The lower bound is 5, so the only element has index 5. Reading the copy with the same
        // index also shows that the bounds were copied.
        array.parray = SafeArrayCreateVector(VT_BSTR, 5, 1);
        LONG i = 5;
        SafeArrayPutElement(array.parray, &i, text.bstrVal);
        ComVariant arrayCopy(array);
        ASSERT_NE(arrayCopy.parray, array.parray);
        BSTR element = nullptr;
        SafeArrayGetElement(arrayCopy.parray, &i, &element);
        EXPECT_EQ(std::u16string_view(element, SysStringLen(element)), text.text());
        SysFreeString(element);

        // Copying over a value frees the old one.
        dispatchCopy = textCopy;
        EXPECT_EQ(object.references, 3u);
        EXPECT_EQ(dispatchCopy.text(), text.text());
        // Copying a VARIANT onto itself changes nothing: VariantCopy returns at once, so the count
        // stays at 3.
        EXPECT_EQ(VariantCopy(&unknownCopy, &unknownCopy), S_OK);
        EXPECT_EQ(object.references, 3u);
    }
    EXPECT_EQ(object.references, 0u);
}

TEST(Variant, NullBstrAndNullInterfacesCopyAsNull) {
    ComVariant text;
    // Only the type is set; the pointer stays null. VariantCopy tells this null from a failed
    // allocation by reporting E_OUTOFMEMORY only when the source BSTR is not null.
    text.vt = VT_BSTR;
    ComVariant textCopy(text);
    EXPECT_EQ(textCopy.vt, VT_BSTR);
    EXPECT_EQ(textCopy.bstrVal, nullptr);
    ComVariant none(static_cast<IDispatch*>(nullptr));
    ComVariant noneCopy(none);
    EXPECT_EQ(noneCopy.vt, VT_DISPATCH);
    EXPECT_EQ(noneCopy.pdispVal, nullptr);
}

TEST(Variant, CopyIndCopiesWhatAReferencePointsTo) {
    ComBstr progId(std::u16string_view(u"QnAssist.XlateHelper"));
    BSTR held = progId.get();
    LONG waitTime = 30;
    VARIANT byRefText;
    VariantInit(&byRefText);
    byRefText.vt = VT_BYREF | VT_BSTR;
    byRefText.pbstrVal = &held;
    VARIANT byRefLong;
    VariantInit(&byRefLong);
    byRefLong.vt = VT_BYREF | VT_I4;
    byRefLong.plVal = &waitTime;

    ComVariant shallow;
    // VariantCopy keeps the reference: the copy points to the same `waitTime`. VariantCopyInd
    // below follows it and yields VT_I4 with 30.
    EXPECT_EQ(VariantCopy(&shallow, &byRefLong), S_OK);
    EXPECT_EQ(shallow.plVal, &waitTime);
    ComVariant value;
    EXPECT_EQ(VariantCopyInd(&value, &byRefLong), S_OK);
    EXPECT_EQ(value.vt, VT_I4);
    EXPECT_EQ(value.lVal, 30);
    EXPECT_EQ(VariantCopyInd(&value, &byRefText), S_OK);
    EXPECT_EQ(value.vt, VT_BSTR);
    EXPECT_NE(value.bstrVal, held);
    EXPECT_EQ(value.text(), u"QnAssist.XlateHelper");

    ComVariant inner(LONG(7));
    VARIANT byRefVariant;
    VariantInit(&byRefVariant);
    byRefVariant.vt = VT_BYREF | VT_VARIANT;
    // Dereferencing a VARIANT reference gives the type found inside it, so the result is VT_I4
    // with 7 and not VT_VARIANT.
    byRefVariant.pvarVal = &inner;
    EXPECT_EQ(VariantCopyInd(&value, &byRefVariant), S_OK);
    EXPECT_EQ(value.vt, VT_I4);
    EXPECT_EQ(value.lVal, 7);
}

// A VARIANT made from a type and a value given as text or number.
ComVariant make(VARTYPE vt, double number, std::u16string_view text = {}) {
    // Types without a case, such as VT_EMPTY and VT_NULL, only have `vt` set at the end. VT_BSTR
    // returns early because its constructor sets type and text together.
    ComVariant v;
    switch (vt) {
    case VT_BSTR:
        return ComVariant(text);
    case VT_I2:
        v.iVal = SHORT(number);
        break;
    case VT_I4:
        v.lVal = LONG(number);
        break;
    case VT_UI4:
        v.ulVal = ULONG(number);
        break;
    case VT_R4:
        v.fltVal = FLOAT(number);
        break;
    case VT_R8:
        v.dblVal = number;
        break;
    case VT_BOOL:
        v.boolVal = number ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case VT_ERROR:
        v.scode = SCODE(number);
        break;
    }
    v.vt = vt;
    return v;
}

// NAN for other types makes the comparison in the table test fail, because NAN equals nothing,
// itself included. VT_BOOL yields -1 for true, which matches VARIANT_TRUE in the expected column.
double numberIn(const VARIANT& v) {
    switch (v.vt) {
    case VT_I2:
        return v.iVal;
    case VT_I4:
        return v.lVal;
    case VT_UI4:
        return v.ulVal;
    case VT_R4:
        return v.fltVal;
    case VT_R8:
        return v.dblVal;
    case VT_BOOL:
        return v.boolVal;
    default:
        return NAN;
    }
}

TEST(Variant, ChangeTypeTable) {
    // A row gives its input in `text` when `from` is VT_BSTR and in `number` otherwise; the
    // expected columns follow `to` in the same way and are ignored when `hr` is a failure. Text
    // "2.5" to VT_I4, for example, is parsed as a real, rounded half to even and expected as 2.
    struct Case {
        const char* name;
        VARTYPE from;
        double number;
        std::u16string_view text;
        VARTYPE to;
        HRESULT hr;
        double expectedNumber;
        std::u16string_view expectedText;
        USHORT flags = 0;
    } cases[] = {
        {"I4 to text", VT_I4, -42, {}, VT_BSTR, S_OK, 0, u"-42"},
        {"UI4 to text", VT_UI4, 4294967295.0, {}, VT_BSTR, S_OK, 0, u"4294967295"},
        {"I2 to text", VT_I2, -7, {}, VT_BSTR, S_OK, 0, u"-7"},
        {"R8 to text", VT_R8, 2.5, {}, VT_BSTR, S_OK, 0, u"2.5"},
        {"R8 with 15 digits", VT_R8, 1.0 / 3, {}, VT_BSTR, S_OK, 0, u"0.333333333333333"},
        {"large R8", VT_R8, 1e20, {}, VT_BSTR, S_OK, 0, u"1E+20"},
        {"R4 to text", VT_R4, 0.1, {}, VT_BSTR, S_OK, 0, u"0.1"},
        {"true to text", VT_BOOL, 1, {}, VT_BSTR, S_OK, 0, u"-1"},
        {"false to text", VT_BOOL, 0, {}, VT_BSTR, S_OK, 0, u"0"},
        {"true to words", VT_BOOL, 1, {}, VT_BSTR, S_OK, 0, u"True", VARIANT_ALPHABOOL},
        {"empty to text", VT_EMPTY, 0, {}, VT_BSTR, S_OK, 0, u""},
        {"null to text", VT_NULL, 0, {}, VT_BSTR, DISP_E_TYPEMISMATCH, 0, {}},
        {"error to text", VT_ERROR, -2147467259.0, {}, VT_BSTR, DISP_E_TYPEMISMATCH, 0, {}},
        {"text to I4", VT_BSTR, 0, u" 123 ", VT_I4, S_OK, 123, {}},
        {"negative text to I4", VT_BSTR, 0, u"-2147483648", VT_I4, S_OK, -2147483648.0, {}},
        {"text past I4", VT_BSTR, 0, u"2147483648", VT_I4, DISP_E_OVERFLOW, 0, {}},
        {"huge exponent", VT_BSTR, 0, u"1e400", VT_R8, DISP_E_OVERFLOW, 0, {}},
        {"tiny exponent", VT_BSTR, 0, u"1e-400", VT_R8, S_OK, 0, {}},
        {"text half to even", VT_BSTR, 0, u"2.5", VT_I4, S_OK, 2, {}},
        {"text with exponent", VT_BSTR, 0, u"+1.5E3", VT_I4, S_OK, 1500, {}},
        {"words to I4", VT_BSTR, 0, u"abc", VT_I4, DISP_E_TYPEMISMATCH, 0, {}},
        {"empty text to I4", VT_BSTR, 0, u"", VT_I4, DISP_E_TYPEMISMATCH, 0, {}},
        {"infinity text", VT_BSTR, 0, u"inf", VT_R8, DISP_E_TYPEMISMATCH, 0, {}},
        {"full-width digits", VT_BSTR, 0, u"１２", VT_I4, DISP_E_TYPEMISMATCH, 0, {}},
        {"True text to I4", VT_BSTR, 0, u"True", VT_I4, DISP_E_TYPEMISMATCH, 0, {}},
        {"text to R8", VT_BSTR, 0, u"0.25", VT_R8, S_OK, 0.25, {}},
        {"R8 half to even down", VT_R8, 0.5, {}, VT_I4, S_OK, 0, {}},
        {"R8 half to even up", VT_R8, 1.5, {}, VT_I4, S_OK, 2, {}},
        {"negative R8 rounds", VT_R8, -2.5, {}, VT_I4, S_OK, -2, {}},
        {"R8 past I4", VT_R8, 2147483647.5, {}, VT_I4, DISP_E_OVERFLOW, 0, {}},
        {"NaN to I4", VT_R8, NAN, {}, VT_I4, DISP_E_OVERFLOW, 0, {}},
        {"R8 past R4", VT_R8, 1e300, {}, VT_R4, DISP_E_OVERFLOW, 0, {}},
        {"negative to UI4", VT_I4, -1, {}, VT_UI4, DISP_E_OVERFLOW, 0, {}},
        {"UI4 past I4", VT_UI4, 4294967295.0, {}, VT_I4, DISP_E_OVERFLOW, 0, {}},
        {"I4 past I2", VT_I4, 40000, {}, VT_I2, DISP_E_OVERFLOW, 0, {}},
        {"I4 to UI4", VT_I4, 7, {}, VT_UI4, S_OK, 7, {}},
        {"empty to I4", VT_EMPTY, 0, {}, VT_I4, S_OK, 0, {}},
        {"null to I4", VT_NULL, 0, {}, VT_I4, DISP_E_TYPEMISMATCH, 0, {}},
        {"I4 to bool", VT_I4, 5, {}, VT_BOOL, S_OK, VARIANT_TRUE, {}},
        {"zero to bool", VT_R8, 0, {}, VT_BOOL, S_OK, VARIANT_FALSE, {}},
        {"true to I4", VT_BOOL, 1, {}, VT_I4, S_OK, -1, {}},
        {"text True to bool", VT_BSTR, 0, u"TRUE", VT_BOOL, S_OK, VARIANT_TRUE, {}},
        {"text false to bool", VT_BSTR, 0, u"false", VT_BOOL, S_OK, VARIANT_FALSE, {}},
        {"number text to bool", VT_BSTR, 0, u"-3", VT_BOOL, S_OK, VARIANT_TRUE, {}},
        {"words to bool", VT_BSTR, 0, u"yes", VT_BOOL, DISP_E_TYPEMISMATCH, 0, {}},
        {"error to I4", VT_ERROR, 5, {}, VT_I4, DISP_E_TYPEMISMATCH, 0, {}},
        {"to an array", VT_I4, 1, {}, VT_ARRAY | VT_I4, DISP_E_TYPEMISMATCH, 0, {}},
        {"to a bad type", VT_I4, 1, {}, 0x7FF, DISP_E_BADVARTYPE, 0, {}},
        {"to a reference", VT_I4, 1, {}, VT_BYREF | VT_I4, DISP_E_BADVARTYPE, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComVariant source = make(c.from, c.number, c.text);
        ComVariant result;
        ASSERT_EQ(VariantChangeType(&result, &source, c.flags, c.to), c.hr);
        EXPECT_EQ(source.vt, c.from) << "the source is left alone";
        if (FAILED(c.hr)) {
            // VariantChangeType moves into `result` only on success, so a failure must leave it
            // empty as constructed.
            EXPECT_EQ(result.vt, VT_EMPTY);
            continue;
        }
        ASSERT_EQ(result.vt, c.to);
        if (c.to == VT_BSTR)
            EXPECT_EQ(result.text(), c.expectedText);
        else
            EXPECT_EQ(numberIn(result), c.expectedNumber);
    }
}

// The value goes from 12 to "12" to 12.0 in one VARIANT, so each step must read its source before
// replacing it. VT_BYREF is refused as a target before the value is touched.
TEST(Variant, ChangeTypeInPlaceAndThroughReferences) {
    ComVariant v(LONG(12));
    EXPECT_EQ(v.changeType(VT_BSTR), S_OK);
    EXPECT_EQ(v.text(), u"12");
    EXPECT_EQ(v.changeType(VT_R8), S_OK);
    EXPECT_EQ(v.dblVal, 12.0);
    EXPECT_EQ(v.changeType(VT_BYREF), DISP_E_BADVARTYPE);
    EXPECT_EQ(v.vt, VT_R8) << "a failed change keeps the value";

    BSTR text = SysAllocString(u"8");
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_BYREF | VT_BSTR;
    // The reference only borrows `text`: the conversion works on a copy, and the BSTR stays with
    // the test to free.
    ref.pbstrVal = &text;
    ComVariant number;
    EXPECT_EQ(VariantChangeType(&number, &ref, 0, VT_I4), S_OK);
    EXPECT_EQ(number.lVal, 8);
    SysFreeString(text);
}

TEST(Variant, ChangingAnInterfaceKeepsCountsRight) {
    CountingObject object;
    {
        ComVariant dispatch(static_cast<IDispatch*>(&object));
        ComVariant same;
        // Equal types skip the conversion and copy the interface, so `same` holds the second
        // reference.
        EXPECT_EQ(VariantChangeType(&same, &dispatch, 0, VT_DISPATCH), S_OK);
        EXPECT_EQ(object.references, 2u);
        ComVariant text;
        // The working copy inside VariantChangeType takes a third reference for a moment; the
        // count of 2 shows that the failing path gives it back.
        EXPECT_EQ(VariantChangeType(&text, &dispatch, 0, VT_BSTR), DISP_E_TYPEMISMATCH);
        EXPECT_EQ(object.references, 2u);
    }
    EXPECT_EQ(object.references, 0u);
}

TEST(ComVariant, HoldsValuesAndHandsThemOver) {
    EXPECT_EQ(ComVariant(LONG(-5)).vt, VT_I4);
    EXPECT_EQ(ComVariant(ULONG(5)).vt, VT_UI4);
    EXPECT_EQ(ComVariant(true).boolVal, VARIANT_TRUE);
    EXPECT_EQ(ComVariant(false).boolVal, VARIANT_FALSE);
    EXPECT_EQ(ComVariant(0.5).dblVal, 0.5);

    ComVariant text(std::u16string_view(u"pair"));
    // Kept only to compare pointers: the same BSTR must pass from `text` to `moved`, `out` and
    // `back` without being reallocated, and each former holder must be left VT_EMPTY.
    BSTR held = text.bstrVal;
    ComVariant moved(std::move(text));
    EXPECT_EQ(moved.bstrVal, held);
    EXPECT_EQ(text.vt, VT_EMPTY);

    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(moved.detach(&out), S_OK);
    EXPECT_EQ(out.bstrVal, held);
    EXPECT_EQ(moved.vt, VT_EMPTY);
    ComVariant back;
    EXPECT_EQ(back.attach(&out), S_OK);
    EXPECT_EQ(back.bstrVal, held);
    EXPECT_EQ(out.vt, VT_EMPTY);

    // put() hands out the address of the emptied VARIANT, so what is written through `filled`
    // appears in `back`. `held` must not be used from here on.
    VARIANT* filled = back.put();
    EXPECT_EQ(filled->vt, VT_EMPTY);
    filled->vt = VT_I4;
    filled->lVal = 3;
    EXPECT_EQ(back.lVal, 3);
}

} // namespace
