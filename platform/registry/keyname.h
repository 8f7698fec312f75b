#pragma once
// Key and value names: the upper-case form by which the registry compares
// them, and the components of a key path.

#include <string>
#include <string_view>
#include <vector>

// Upper-cases each UTF-16 unit, as the registry compares names; the result
// is locale-independent and the same in every process.
std::u16string FoldName(std::u16string_view name);

// "a\b\c" → {"a", "b", "c"}. Empty components (a leading, doubled or
// trailing backslash) are skipped.
std::vector<std::u16string> SplitKeyPath(std::u16string_view path);
