/*
 * Checks arrays through the public functions, and looks at the raw data where a copy or the cell
 * order has to be proved. The cases cover bounds, element sizes, ownership of strings, references
 * and variants, locking, deep copies, the order of two dimensions and null arguments. Most arrays
 * sit in a guard that destroys them at the end of the scope, so a test that accesses the data must
 * unaccess it before then.
 */
#include "platform/com/comvariant.h"
#include "platform/com/countingobject_test.h"
#include "platform/com/safearray.h"

#include <gtest/gtest.h>

namespace {

// Destroys its array at the end of a test.
struct ArrayGuard {
    // The result of SafeArrayDestroy is not looked at: an array still locked at this point would
    // leak without failing the test.
    SAFEARRAY* array;
    ~ArrayGuard() { SafeArrayDestroy(array); }
};

// Each case expects lower + elements - 1 as the upper bound, so the empty ones end one below their
// start.
TEST(SafeArray, BoundsMayStartAnywhere) {
    struct Case {
        const char* name;
        LONG lower;
        ULONG elements;
        LONG upper;
    } cases[] = {
        {"from zero", 0, 4, 3},       {"from one", 1, 4, 4},
        {"negative", -3, 4, 0},       {"empty", 0, 0, -1},
        {"empty from five", 5, 0, 4}, {"up to LONG max", 0x7FFFFFF0, 16, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArrayGuard guard{SafeArrayCreateVector(VT_I4, c.lower, c.elements)};
        ASSERT_NE(guard.array, nullptr);
        LONG lower = 0, upper = 0;
        EXPECT_EQ(SafeArrayGetLBound(guard.array, 1, &lower), S_OK);
        EXPECT_EQ(SafeArrayGetUBound(guard.array, 1, &upper), S_OK);
        EXPECT_EQ(lower, c.lower);
        EXPECT_EQ(upper, c.upper);
        EXPECT_EQ(SafeArrayElementCount(guard.array), c.elements);
        // Dimensions count from 1, so for a vector both 2 and 0 lie outside.
        EXPECT_EQ(SafeArrayGetLBound(guard.array, 2, &lower), DISP_E_BADINDEX);
        EXPECT_EQ(SafeArrayGetUBound(guard.array, 0, &upper), DISP_E_BADINDEX);
    }
    // 0x7FFFFFF0 + 17 - 1 is 0x80000000, one more than a LONG can hold.
    EXPECT_EQ(SafeArrayCreateVector(VT_I4, 0x7FFFFFF0, 17), nullptr) << "upper bound past LONG";
}

TEST(SafeArray, ElementSizesAreThoseOfThisMachine) {
    struct Case {
        VARTYPE vt;
        UINT size;
    } cases[] = {
        {VT_I2, 2},
        {VT_BOOL, 2},
        {VT_I4, 4},
        {VT_UI4, 4},
        {VT_R4, 4},
        {VT_ERROR, 4},
        {VT_R8, 8},
        {VT_BSTR, sizeof(void*)},
        {VT_UNKNOWN, sizeof(void*)},
        {VT_DISPATCH, sizeof(void*)},
        {VT_VARIANT, sizeof(VARIANT)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vt);
        ArrayGuard guard{SafeArrayCreateVector(c.vt, 1, 10)};
        ASSERT_NE(guard.array, nullptr);
        EXPECT_EQ(SafeArrayGetElemsize(guard.array), c.size);
        // Ten pointers of 8 bytes would come out as 20 if the bytes were divided by 4.
        EXPECT_EQ(SafeArrayElementCount(guard.array), 10u) << "counted as elements, not bytes / 4";
        VARTYPE vt = 0;
        EXPECT_EQ(SafeArrayGetVartype(guard.array, &vt), S_OK);
        EXPECT_EQ(vt, c.vt);
    }
    // These types carry no value, so they have no element size.
    EXPECT_EQ(SafeArrayCreateVector(VT_EMPTY, 0, 1), nullptr);
    EXPECT_EQ(SafeArrayCreateVector(VT_NULL, 0, 1), nullptr);
}

TEST(SafeArray, IndicesOutsideTheBoundsAreRefused) {
    ArrayGuard guard{SafeArrayCreateVector(VT_I4, 10, 3)};
    LONG value = 5;
    // The valid indices are 10 to 12. 9 and 13 are the nearest misses, and 0 would pass if indices
    // were taken as offsets from the start.
    for (LONG bad : {9, 13, 0, -1}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(SafeArrayPutElement(guard.array, &bad, &value), DISP_E_BADINDEX);
        EXPECT_EQ(SafeArrayGetElement(guard.array, &bad, &value), DISP_E_BADINDEX);
    }
    for (LONG i = 10; i <= 12; ++i) {
        value = i * 2;
        EXPECT_EQ(SafeArrayPutElement(guard.array, &i, &value), S_OK);
    }
    LONG i = 12;
    EXPECT_EQ(SafeArrayGetElement(guard.array, &i, &value), S_OK);
    EXPECT_EQ(value, 24);
    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(guard.array, &data), S_OK);
    // Index 10 is the first cell, which holds 10 * 2.
    EXPECT_EQ(static_cast<LONG*>(data)[0], 20);
    SafeArrayUnaccessData(guard.array);
}

TEST(SafeArray, BstrElementsAreCopiedInAndOut) {
    ArrayGuard guard{SafeArrayCreateVector(VT_BSTR, 0, 2)};
    BSTR text = SysAllocString(u"English to Japanese");
    LONG i = 0;
    EXPECT_EQ(SafeArrayPutElement(guard.array, &i, text), S_OK);
    BSTR* cells = nullptr;
    SafeArrayAccessData(guard.array, reinterpret_cast<void**>(&cells));
    // A different pointer proves that the array made its own string, so freeing `text` below
    // leaves the element readable. The second cell was never stored and is null from creation.
    EXPECT_NE(cells[0], text);
    EXPECT_EQ(cells[1], nullptr);
    SafeArrayUnaccessData(guard.array);
    SysFreeString(text);

    BSTR out = nullptr;
    EXPECT_EQ(SafeArrayGetElement(guard.array, &i, &out), S_OK);
    EXPECT_EQ(std::u16string(out), u"English to Japanese");
    SysFreeString(out);
    // Replacing an element frees the old one; a null BSTR stays null.
    EXPECT_EQ(SafeArrayPutElement(guard.array, &i, nullptr), S_OK);
    // `out` still holds the freed pointer here; GetElement overwrites it without reading it.
    EXPECT_EQ(SafeArrayGetElement(guard.array, &i, &out), S_OK);
    EXPECT_EQ(out, nullptr);
}

// The count runs 3 after the puts, 4 with the one read out, 3 after its release, 2 once an element
// becomes null, 4 with the copy and 2 without it. The inner block ends the guard before the last
// check, while the object still exists.
TEST(SafeArray, InterfaceElementsHoldReferences) {
    CountingObject object;
    {
        ArrayGuard guard{SafeArrayCreateVector(VT_DISPATCH, 1, 3)};
        // The element travels as void*, so the cast must first pick the IDispatch part of the
        // object; a bare address of the object need not be the same pointer.
        for (LONG i = 1; i <= 3; ++i)
            SafeArrayPutElement(guard.array, &i, static_cast<IDispatch*>(&object));
        EXPECT_EQ(object.references, 3u);
        LONG i = 2;
        IDispatch* out = nullptr;
        EXPECT_EQ(SafeArrayGetElement(guard.array, &i, &out), S_OK);
        EXPECT_EQ(object.references, 4u);
        out->Release();
        EXPECT_EQ(SafeArrayPutElement(guard.array, &i, nullptr), S_OK);
        EXPECT_EQ(object.references, 2u);
        SAFEARRAY* copy = nullptr;
        EXPECT_EQ(SafeArrayCopy(guard.array, &copy), S_OK);
        EXPECT_EQ(object.references, 4u);
        EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
        EXPECT_EQ(object.references, 2u);
    }
    EXPECT_EQ(object.references, 0u);
}

TEST(SafeArray, VariantElementsAreCopied) {
    ArrayGuard guard{SafeArrayCreateVector(VT_VARIANT, 0, 2)};
    ComVariant text(std::u16string_view(u"Japanese to Chinese"));
    LONG i = 1;
    // Unlike a BSTR, a VARIANT is passed by its address.
    EXPECT_EQ(SafeArrayPutElement(guard.array, &i, &text), S_OK);
    ComVariant out;
    EXPECT_EQ(SafeArrayGetElement(guard.array, &i, &out), S_OK);
    EXPECT_EQ(out.text(), u"Japanese to Chinese");
    // The same text at another address: the array and the reader each own a string.
    EXPECT_NE(out.bstrVal, text.bstrVal);
    i = 0;
    // Element 0 was never stored, so its zeroed cell reads as VT_EMPTY and replaces the text from
    // before.
    EXPECT_EQ(SafeArrayGetElement(guard.array, &i, out.put()), S_OK);
    EXPECT_EQ(out.vt, VT_EMPTY);
}

// Accesses nest: after two of them, one unaccess still leaves the array locked, and only the
// second lets it go.
TEST(SafeArray, LockedArraysAreNotDestroyed) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, 1);
    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(array, &data), S_OK);
    ASSERT_EQ(SafeArrayAccessData(array, &data), S_OK);
    EXPECT_EQ(array->cLocks, 2u);
    EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnaccessData(array), S_OK);
    EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnaccessData(array), S_OK);
    // The refused call must leave the count at zero, or the destroy that follows would fail.
    EXPECT_EQ(SafeArrayUnaccessData(array), E_UNEXPECTED) << "more unaccesses than accesses";
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
    EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}

TEST(SafeArray, CopiesAreDeepAndKeepBounds) {
    // The bounds are -2 to -1, so index -1 is the second cell, looked at as [1] below.
    ArrayGuard guard{SafeArrayCreateVector(VT_BSTR, -2, 2)};
    LONG i = -1;
    BSTR text = SysAllocString(u"x");
    SafeArrayPutElement(guard.array, &i, text);
    SysFreeString(text);
    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(guard.array, &copy), S_OK);
    // The guard keeps its own pointer, so the first copy is still destroyed after `copy` is set to
    // null further down.
    ArrayGuard copyGuard{copy};
    LONG lower = 0;
    SafeArrayGetLBound(copy, 1, &lower);
    EXPECT_EQ(lower, -2);
    BSTR *original = nullptr, *copied = nullptr;
    SafeArrayAccessData(guard.array, reinterpret_cast<void**>(&original));
    SafeArrayAccessData(copy, reinterpret_cast<void**>(&copied));
    EXPECT_NE(original[1], copied[1]);
    EXPECT_EQ(std::u16string(copied[1]), u"x");
    SafeArrayUnaccessData(guard.array);
    SafeArrayUnaccessData(copy);
    EXPECT_EQ(SafeArrayCopy(nullptr, &copy), S_OK);
    EXPECT_EQ(copy, nullptr);
}

TEST(SafeArray, TwoDimensionsVaryTheFirstFastest) {
    // Each pair is the element count, then the lower bound: rows 1 to 2 and columns 10 to 12.
    SAFEARRAYBOUND bounds[] = {{2, 1}, {3, 10}};
    ArrayGuard guard{SafeArrayCreate(VT_I4, 2, bounds)};
    ASSERT_NE(guard.array, nullptr);
    EXPECT_EQ(SafeArrayGetDim(guard.array), 2u);
    EXPECT_EQ(SafeArrayElementCount(guard.array), 6u);
    LONG upper = 0;
    SafeArrayGetUBound(guard.array, 2, &upper);
    // 10 + 3 - 1; with the stored order mixed up this would be 2, the end of the rows.
    EXPECT_EQ(upper, 12);
    for (LONG col = 10; col <= 12; ++col) {
        for (LONG row = 1; row <= 2; ++row) {
            LONG at[] = {row, col};
            // The value spells its own indices: row 2, column 10 gives 210.
            LONG value = row * 100 + col;
            ASSERT_EQ(SafeArrayPutElement(guard.array, at, &value), S_OK);
        }
    }
    LONG* data = nullptr;
    SafeArrayAccessData(guard.array, reinterpret_cast<void**>(&data));
    // The row moves first, so cells 0 and 1 are rows 1 and 2 of column 10, cell 2 starts column
    // 11, and cell 5 is row 2 of column 12.
    EXPECT_EQ(data[0], 110);
    EXPECT_EQ(data[1], 210);
    EXPECT_EQ(data[2], 111);
    EXPECT_EQ(data[5], 212);
    SafeArrayUnaccessData(guard.array);
    // Row 3 would land on cell 2, inside the six cells, so only a check of each dimension by
    // itself catches it.
    LONG outside[] = {3, 10};
    LONG value = 0;
    EXPECT_EQ(SafeArrayGetElement(guard.array, outside, &value), DISP_E_BADINDEX);
}

// A null array is an error for the functions that touch its contents, but simply counts as 0
// elements.
TEST(SafeArray, NullArgumentsAreRefused) {
    LONG i = 0, value = 0;
    void* data = nullptr;
    EXPECT_EQ(SafeArrayGetElement(nullptr, &i, &value), E_INVALIDARG);
    EXPECT_EQ(SafeArrayPutElement(nullptr, &i, &value), E_INVALIDARG);
    EXPECT_EQ(SafeArrayAccessData(nullptr, &data), E_INVALIDARG);
    EXPECT_EQ(SafeArrayGetLBound(nullptr, 1, &value), E_INVALIDARG);
    EXPECT_EQ(SafeArrayElementCount(nullptr), 0u);
    EXPECT_EQ(SafeArrayCreate(VT_I4, 0, nullptr), nullptr);
}

} // namespace
