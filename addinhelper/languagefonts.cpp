/*
 * Looks up a code page by name in a small constant table and converts stored font heights to
 * points, without shared state.
 */
#include "addinhelper/languagefonts.h"

#include "platform/win/muldiv.h"

#include <array>
#include <cstdint>
#include <utility>

UINT LanguageCodePage(std::u16string_view language) {
    static constexpr std::array<std::pair<std::u16string_view, UINT>, 10> pages{{
        {u"Japanese", 932},
        {u"Korean", 949},
        {u"Chinese", 936},
        {u"English", 1252},
        {u"French", 1252},
        {u"German", 1252},
        {u"Italian", 1252},
        {u"Portuguese", 1252},
        {u"Spanish", 1252},
        {u"Russian", 1251},
    }};
    for (const auto& [name, page] : pages)
        if (name == language)
            return page;
    return 0;
}

int FontHeightToPoints(LONG height, int pixelsPerInch) {
    if (height == 0 || pixelsPerInch <= 0)
        return 10;
    // Negating INT32_MIN would overflow, so it becomes INT32_MAX. Otherwise just the sign goes:
    // -16 at 96 gives 16 * 72 / 96 = 12.
    const LONG magnitude = height > 0 ? height : height == INT32_MIN ? INT32_MAX : -height;
    return MulDiv(magnitude, 72, pixelsPerInch);
}
