/*
 * Checks the text reader on both element types it takes and on three kinds of input it refuses.
 * The VARIANT passed in must come back empty, whether the call succeeds or throws.
 */
#include "engine/locatorarrays.h"

#include "platform/com/comvariant.h"
#include "platform/com/hresultexception.h"
#include "platform/com/safearray.h"
#include "platform/engine/standin/variantarrays.h"

#include <gtest/gtest.h>

namespace {

// S_OK stands for "nothing was thrown", so a missing exception shows up as a wrong code in the
// comparison.
HRESULT thrownBy(VARIANT& value) {
    try {
        StringListFromVariant(value);
    } catch (const HResultException& e) {
        return e.hr();
    }
    return S_OK;
}

} // namespace

TEST(StringListFromVariant, BstrArrayKeepsOrderAndCountsElements) {
    ComVariant names;
    ASSERT_EQ(PutBstrArray({u"a", u"", u"c", u"d", u"e"}, names.put()), S_OK);
    EXPECT_EQ(StringListFromVariant(names),
              (std::vector<std::u16string>{u"a", u"", u"c", u"d", u"e"}));
    EXPECT_EQ(names.vt, VT_EMPTY);
}

TEST(StringListFromVariant, VariantArrayOfThreeGivesThreeStrings) {
    ComVariant names;
    names.vt = VT_ARRAY | VT_VARIANT;
    names.parray = SafeArrayCreateVector(VT_VARIANT, 0, 3);
    const char16_t* texts[] = {u"x", u"y", u"z"};
    for (LONG i = 0; i < 3; ++i) {
        ComVariant item{std::u16string_view(texts[i])};
        // The array stores its own copy, so the item may be cleared at the end of the round.
        SafeArrayPutElement(names.parray, &i, &item);
    }
    EXPECT_EQ(StringListFromVariant(names), (std::vector<std::u16string>{u"x", u"y", u"z"}));
}

TEST(StringListFromVariant, NonArraysAndOtherElementTypesAreRefused) {
    ComVariant notArray(LONG(5));
    EXPECT_EQ(thrownBy(notArray), E_INVALIDARG);
    // A refused value is taken over and cleared as well.
    EXPECT_EQ(notArray.vt, VT_EMPTY);
    ComVariant numbers;
    PutUI4Array({1, 2}, numbers.put());
    EXPECT_EQ(thrownBy(numbers), DISP_E_BADVARTYPE);
    ComVariant twoDimensions;
    // Two by two texts: the element type is accepted, so the number of dimensions alone causes the
    // refusal.
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
    twoDimensions.vt = VT_ARRAY | VT_BSTR;
    twoDimensions.parray = SafeArrayCreate(VT_BSTR, 2, bounds);
    EXPECT_EQ(thrownBy(twoDimensions), E_INVALIDARG);
}
