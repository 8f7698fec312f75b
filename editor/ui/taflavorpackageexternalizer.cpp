/*
 * Copied text gets one line end for a run of null separators, and none where it is still empty or
 * already ends with one.
 */
#include "editor/ui/taflavorpackageexternalizer.h"

std::u16string TAFlavorPackageExternalizer::TextOf(size_t from, size_t to) const {
    const std::u16string stored = FlavorPackageExternalizer::TextOf(from, to);
    std::u16string text;
    text.reserve(stored.size());
    for (char16_t c : stored) {
        if (c != u'\0')
            text += c;
        else if (!text.empty() && text.back() != u'\n')
            text += u'\n';
    }
    return text;
}
