#pragma once
// Reading the options of any options object through its interfaces.

#include "platform/com/dispatch.h"

#include <string>
#include <string_view>
#include <vector>

inline constexpr std::u16string_view kDictionaryOptionPrefix = u"Dictionary_";

// The value, or empty when the option is not set.
std::u16string ReadOption(IDispatch* options, std::u16string_view name);
// "Dictionary_<index>".
std::u16string DictionaryOptionName(size_t index);
// "Dictionary_0", "Dictionary_1", ... up to the first empty one.
std::vector<std::u16string> ReadDictionaryList(IDispatch* options);
