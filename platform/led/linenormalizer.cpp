/*
 * Copies the text in one pass, looking one unit ahead after each CR.
 */
#include "platform/led/linenormalizer.h"

std::u16string NormalizeTextToNL(std::u16string_view text) {
    std::u16string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            result.push_back(u'\n');
            if (i + 1 < text.size() && text[i + 1] == u'\n') {
                // Steps over the LF of a pair: CR LF CR gives two line feeds, not three.
                ++i;
            }
        } else {
            result.push_back(text[i]);
        }
    }
    return result;
}
