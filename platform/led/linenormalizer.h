#pragma once
// The kit keeps lines ending in LF alone: text taken in from outside (the
// clipboard, files, other programs) has its CR LF and lone CR made LF.

#include <string>
#include <string_view>

std::u16string NormalizeTextToNL(std::u16string_view text);
