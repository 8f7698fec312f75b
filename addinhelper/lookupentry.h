#pragma once
// One dictionary look-up hit, as the translation helper keeps it.

#include <string>
#include <vector>

struct LookupEntry {
    std::u16string Source;
    std::u16string POS;
    std::u16string SubPOS;
    // The first translation.
    std::u16string Target;
    // Source forms by inflection, filled only for some pairs.
    std::vector<std::u16string> SrcInflections;
    // Every translation of the hit.
    std::vector<std::u16string> TrgInflections;
    // The dictionary as the engine names it ("file:///...", "builtin://...").
    std::u16string DictPath;
};

// The texts joined with ", ".
std::u16string JoinWithComma(const std::vector<std::u16string>& texts);
