/*
 * Reads the profile words from the environment anew on each call to Current and answers questions
 * about them.
 */
#include "platform/engine/standin/profile.h"

#include <algorithm>
#include <cstdlib>

StandInProfile StandInProfile::Current() {
    StandInProfile profile;
    const char* words = std::getenv(kProfileVariable);
    profile.words_ = words ? words : "";
    // The older generation wins if both words are given, and 3 stands when neither is:
    // "gen2,scanner1" gives engine 2, scanner 1 and alternates 3.
    profile.engineGeneration = profile.has(u"gen1") ? 1 : profile.has(u"gen2") ? 2 : 3;
    profile.scannerGeneration = profile.has(u"scanner1") ? 1 : profile.has(u"scanner2") ? 2 : 3;
    profile.alternatesGeneration = profile.has(u"alternatesV1")   ? 1
                                   : profile.has(u"alternatesV2") ? 2
                                                                  : 3;
    return profile;
}

// Compares whole items exactly, without trimming blanks. In "gen2,synchronous" the first comma is
// at 4, so the item is "gen2" and the next search starts at 5.
bool StandInProfile::has(std::u16string_view word) const {
    size_t pos = 0;
    while (pos <= words_.size()) {
        size_t comma = words_.find(',', pos);
        std::string_view item = std::string_view(words_).substr(
            pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
        if (item.size() == word.size() &&
            std::equal(item.begin(), item.end(), word.begin(),
                       [](char a, char16_t b) { return char16_t(a) == b; }))
            return true;
        if (comma == std::string_view::npos)
            break;
        pos = comma + 1;
    }
    return false;
}
