#pragma once
// Test-only switches of the stand-in that shape its objects: which
// interfaces they offer and which results come back null. They are read
// from QN_STANDIN_PROFILE, a comma-separated list of these words, whenever
// an object is made:
//
//   gen1, gen2          the engine offers only that generation
//   noLocatorInterface  the locator does not answer its interface
//   noPairs             the locator lists no pairs
//   noEngine            descriptions create no engine
//   noCreatePreferences CreatePreferences gives null (GetPreferences does not)
//   noPreferences       both give null
//   noPreferencesProgID, noBrowserProgID   descriptions name none
//   optionsV1           options objects offer only IEngineOptions
//   noFeatures          no IFeaturesSupported
//   inflectOther        "InflectOtherWordFromAlternateWord" is supported
//   noPOSSetting, noAlternateSentence
//   scanner2, scanner1  only that sentence scanner generation (and older)
//   alternatesV1, alternatesV2  only that alternatives generation
//   needsContext        NeedsContext answers 1
//   synchronous         StartTranslation calls back before it returns

#include <string>
#include <string_view>

constexpr const char* kProfileVariable = "QN_STANDIN_PROFILE";

struct StandInProfile {
    static StandInProfile Current();
    bool has(std::u16string_view word) const;

    int engineGeneration = 3;
    int scannerGeneration = 3;
    int alternatesGeneration = 3;

private:
    std::string words_;
};
