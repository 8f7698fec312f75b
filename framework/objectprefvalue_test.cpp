/*
 * Takes an engine options object through a save and a load by way of a registry value, then tries
 * loads that cannot succeed. What an object holds is judged by its options, read back as text.
 */
#include "framework/objectprefvalue.h"

#include "framework/commonpreffiles.h"
#include "platform/com/combstr.h"
#include "platform/engine/standin/engineoptionsobject.h"

#include <gtest/gtest.h>

namespace {

std::u16string optionOf(EngineOptionsObject& options, std::u16string_view name) {
    ComBstr value;
    options.GetOption(ComBstr(name).get(), value.put());
    return value.str();
}

} // namespace

TEST(ObjectPrefValue, SavedStateLoadsBackFromTheWholeBlock) {
    VrPrefsFile_TranslationEnginePrefs prefs;
    HKEY key = prefs.OpenKey();
    auto saved = MakeComObject<EngineOptionsObject>(u"builtin://EnglishJapanese.SD");
    saved->SetOption(ComBstr(std::u16string_view(u"HTML")).get(),
                     ComBstr(std::u16string_view(u"1")).get());
    PersistObjectToPrefValue(saved->unknown(), key, "Engine A");

    // The stored block is longer than the data: the loader skips the filler.
    std::vector<BYTE> stored;
    // Reads the raw value, to see the block as it was stored and not as the loader takes it.
    ASSERT_TRUE(prefs.GetBinary("Engine A", stored));
    ULONGLONG dataSize = 0;
    saved->GetSizeMax(&dataSize);
    // With no surplus bytes the load below would not show that filler is skipped.
    EXPECT_GT(stored.size(), dataSize);

    auto loaded = MakeComObject<EngineOptionsObject>(u"");
    LoadObjectFromPrefValue(loaded->unknown(), key, "Engine A");
    EXPECT_EQ(optionOf(*loaded, u"HTML"), u"1");
    // The constructor's argument comes back as Dictionary_0, so the saved state covers it as well
    // as the option set later.
    EXPECT_EQ(optionOf(*loaded, u"Dictionary_0"), u"builtin://EnglishJapanese.SD");
}

TEST(ObjectPrefValue, AMissingOrDamagedValueLeavesTheObjectAlone) {
    VrPrefsFile_TranslationEnginePrefs prefs;
    HKEY key = prefs.OpenKey();
    auto options = MakeComObject<EngineOptionsObject>(u"kept");
    // Nothing is stored under this name, so the function returns before it touches the object.
    LoadObjectFromPrefValue(options->unknown(), key, "No such value");
    // Here the value exists, but its three bytes are no saved state, so the load itself has to
    // fail quietly.
    prefs.SetBinary("Damaged", 3, "QNX");
    LoadObjectFromPrefValue(options->unknown(), key, "Damaged");
    EXPECT_EQ(optionOf(*options, u"Dictionary_0"), u"kept");
}
