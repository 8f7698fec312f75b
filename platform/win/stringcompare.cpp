/*
 * Two UTF-16 texts are ranked by their first differing code unit, or by length when one begins the
 * other.
 */
#include "platform/win/stringcompare.h"

#include <QChar>

#include <algorithm>

#include <string_view>

int CompareStringOrdinal(const WCHAR* a, int aLength, const WCHAR* b, int bLength,
                         BOOL ignoreCase) {
    if (a == nullptr || b == nullptr) {
        return 0;
    }
    auto view = [](const WCHAR* text, int length) {
        // A negative length reads to the NUL; any other takes exactly that many units, NULs
        // included.
        return length < 0 ? std::u16string_view(text) : std::u16string_view(text, size_t(length));
    };
    const std::u16string_view left = view(a, aLength);
    const std::u16string_view right = view(b, bLength);
    const size_t common = std::min(left.size(), right.size());
    for (size_t i = 0; i < common; ++i) {
        char16_t x = left[i];
        char16_t y = right[i];
        // Folding can turn an order round: a (0x61) sorts after _ (0x5F), but as A (0x41) before
        // it.
        if (ignoreCase) {
            x = QChar::toUpper(x);
            y = QChar::toUpper(y);
        }
        if (x != y) {
            return x < y ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
        }
    }
    if (left.size() == right.size()) {
        return CSTR_EQUAL;
    }
    return left.size() < right.size() ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
}
