/*
 * Checks where the helper gets its answers: special names are settled by looking for an interface,
 * other names are put to the engine, and a first answer is kept. A profile has to be open before
 * the engine is made, because the engine reads it at that moment; the helper then works on that
 * one engine object.
 */
#include "engine/featuressupportedhelper.h"

#include "engine/enginelookup.h"
#include "platform/com/hresultexception.h"
#include "platform/engine/standin/standintesting.h"

#include <gtest/gtest.h>

namespace {

class FeaturesSupported : public testing::Test {
protected:
    ComPtr<IDispatch> newEngine() {
        return FindEngineInfoForPair("English to Japanese").CreateEngine();
    }

    // Declared in the fixture so that it stands before a test makes its first engine and goes
    // after the test's own objects.
    ScopedStandInServer server;
};

} // namespace

TEST_F(FeaturesSupported, SpecialNamesAskForInterfacesOthersTheEngine) {
    ScopedStandInProfile profile("noPOSSetting,inflectOther");
    ComPtr<IDispatch> engine = newEngine();
    IFeaturesSupportedHelperCache helper(engine.get());
    EXPECT_TRUE(helper.IsSupported(std::u16string_view(u"SupportAlternateSentence")));
    EXPECT_FALSE(helper.IsSupported(std::u16string_view(u"SupportPOSSetting")));
    // Letter case matters: this one goes to the engine, which does not know it.
    EXPECT_FALSE(helper.IsSupported(std::u16string_view(u"SupportPosSetting")));
    EXPECT_TRUE(helper.IsSupported(std::string_view("InflectOtherWordFromAlternateWord")));
}

TEST_F(FeaturesSupported, WithoutTheInterfaceOnlySpecialNamesAreAnswered) {
    ScopedStandInProfile profile("noFeatures");
    ComPtr<IDispatch> engine = newEngine();
    IFeaturesSupportedHelperCache helper(engine.get());
    EXPECT_TRUE(helper.IsSupported(std::u16string_view(u"SupportPOSSetting")));
    // Asked twice because a failure must not be cached as an answer: the second call has to throw
    // like the first.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_THROW(helper.IsSupported(std::u16string_view(u"UDs")), HResultException);
}

TEST_F(FeaturesSupported, TheCacheKeepsTheFirstAnswer) {
    // Declared outside the block so that the engine outlives the profile it was made under.
    ComPtr<IDispatch> engine;
    {
        ScopedStandInProfile profile("inflectOther");
        engine = newEngine();
    }
    IFeaturesSupportedHelperCache helper(engine.get());
    EXPECT_TRUE(helper.IsSupported(std::u16string_view(u"InflectOtherWordFromAlternateWord")));
    // The engine object read its profile when made; a new helper over a new
    // engine now answers no, the cache still yes.
    ComPtr<IDispatch> plain = newEngine();
    // A temporary helper starts with an empty cache, so this answer cannot come from the one
    // above.
    EXPECT_FALSE(IFeaturesSupportedHelperCache(plain.get())
                     .IsSupported(std::u16string_view(u"InflectOtherWordFromAlternateWord")));
    EXPECT_TRUE(helper.IsSupported(std::u16string_view(u"InflectOtherWordFromAlternateWord")));
}
