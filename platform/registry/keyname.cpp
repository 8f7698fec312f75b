/*
 * Folds names one UTF-16 unit at a time, so a folded name is as long as the original, and cuts key
 * paths at backslashes.
 */
#include "platform/registry/keyname.h"

#include <clocale>
#include <cwctype>

namespace {

// C.UTF-8 carries the full Unicode case table; without it only ASCII folds.
locale_t caseTable() {
    static const locale_t table = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    return table;
}

char16_t upper(char16_t unit) {
    if (unit < 0x80)
        return unit >= u'a' && unit <= u'z' ? char16_t(unit - 0x20) : unit;
    // Half of a surrogate pair has no case of its own, so characters above U+FFFF stay unfolded.
    if ((unit >= 0xD800 && unit <= 0xDFFF) || !caseTable())
        return unit;
    wint_t folded = towupper_l(wint_t(unit), caseTable());
    // An upper case that does not fit one unit is dropped for the original.
    return folded <= 0xFFFF ? char16_t(folded) : unit;
}

} // namespace

std::u16string FoldName(std::u16string_view name) {
    std::u16string folded(name);
    for (char16_t& unit : folded)
        unit = upper(unit);
    return folded;
}

std::vector<std::u16string> SplitKeyPath(std::u16string_view path) {
    std::vector<std::u16string> parts;
    size_t start = 0;
    // For "a\" start becomes 2, the size, giving one last empty component that is skipped; then 3
    // ends the loop.
    while (start <= path.size()) {
        size_t end = path.find(u'\\', start);
        if (end == std::u16string_view::npos)
            end = path.size();
        if (end > start)
            parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}
