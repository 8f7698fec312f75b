/*
 * Checks that failure codes keep their exact value and width when thrown, and that a COM entry
 * point turns whatever its body throws into an HRESULT.
 */
#include "platform/com/errorcodeexception.h"
#include "platform/com/hresultexception.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(HResultException, CarriesTheExact32BitValue) {
    try {
        ThrowIfFailed(E_FAIL);
        FAIL() << "E_FAIL must throw";
    } catch (const HResultException& e) {
        EXPECT_EQ(e.hr(), E_FAIL);
        // The same 32 bits read as signed and unsigned; the sign bit is what marks a failure.
        EXPECT_EQ(e.hr(), static_cast<int32_t>(0x80004005u));
        EXPECT_LT(e.hr(), 0);
        EXPECT_EQ(static_cast<uint32_t>(e.hr()), 0x80004005u);
    }
    static_assert(sizeof(HResultException{0}.hr()) == 4);
}

TEST(HResultException, SuccessesDoNotThrow) {
    EXPECT_NO_THROW(ThrowIfFailed(S_OK));
    // S_FALSE is 1, a success that is not S_OK, so testing for S_OK alone would throw wrongly.
    EXPECT_NO_THROW(ThrowIfFailed(S_FALSE));
}

TEST(HResultException, EntryPointsReturnWhatWasThrown) {
    EXPECT_EQ(HResultOfCall([] {}), S_OK);
    EXPECT_EQ(HResultOfCall([] { throw HResultException(STG_E_INVALIDPOINTER); }),
              STG_E_INVALIDPOINTER);
    EXPECT_EQ(HResultOfCall([] { throw std::runtime_error("other"); }), E_FAIL);
    // An ErrorCodeException is no HResultException, so its 202 is lost and the catch-all gives
    // E_FAIL.
    EXPECT_EQ(HResultOfCall([] { throw ErrorCodeException(202); }), E_FAIL);
}

TEST(ErrorCodeException, CarriesTheUnsigned16BitCode) {
    try {
        throw ErrorCodeException(0xFFFF);
    } catch (const ErrorCodeException& e) {
        EXPECT_EQ(e.code(), 0xFFFF);
    }
}

} // namespace
