/*
 * Builds a pair's text from two language positions, and finds a text's index by building each pair
 * in turn until one is equal.
 */
#include "browser/toolbar/pairtable.h"

std::u16string PairText(size_t source, size_t target) {
    return std::u16string(kPickerLanguages[source].english) + u" to " +
           std::u16string(kPickerLanguages[target].english);
}

// The comparison is exact, including case and spaces.
std::optional<int> PairIndex(std::u16string_view pair) {
    for (size_t source = 0; source < kPickerLanguages.size(); ++source)
        for (size_t target = 0; target < kPickerLanguages.size(); ++target)
            if (PairText(source, target) == pair)
                return int(source * kPickerLanguages.size() + target);
    return std::nullopt;
}
