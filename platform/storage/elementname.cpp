/*
 * Orders element names and checks those meant for new elements. Comparison folds each code unit to
 * upper case and accepts names that the check would refuse.
 */
#include "platform/storage/elementname.h"

#include <locale.h>
#include <wctype.h>

namespace {

locale_t UnicodeLocale() {
    // Made once, on first use, and kept for the life of the process. If it cannot be made, letters
    // outside ASCII keep their case.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    return locale;
}

bool IsSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}

} // namespace

char16_t UpperCaseCodeUnit(char16_t unit) {
    if (unit < 0x80)
        return (unit >= u'a' && unit <= u'z') ? char16_t(unit - u'a' + u'A') : unit;
    locale_t locale = UnicodeLocale();
    if (!locale || IsSurrogate(unit))
        return unit;
    wint_t upper = towupper_l(wint_t(unit), locale);
    // A letter whose capital lies outside the basic plane keeps its case.
    return upper <= 0xFFFF ? char16_t(upper) : unit;
}

int CompareElementNames(std::u16string_view a, std::u16string_view b) {
    // Length decides before any letter does: "z" sorts before "aa".
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = UpperCaseCodeUnit(a[i]);
        char16_t y = UpperCaseCodeUnit(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

HRESULT CheckElementName(const char16_t* name) {
    if (!name)
        return STG_E_INVALIDPOINTER;
    std::u16string_view text(name);
    // 31 code units pass, 32 do not.
    if (text.empty() || text.size() > kMaxElementNameLength)
        return STG_E_INVALIDNAME;
    if (text.find_first_of(u"/\\:!") != std::u16string_view::npos)
        return STG_E_INVALIDNAME;
    return S_OK;
}
