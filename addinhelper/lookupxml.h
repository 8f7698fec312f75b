#pragma once
// The look-up XML: every hit of a dictionary look-up in one
// "TransDictResults" document, hits of one word and part of speech grouped
// into one entry, each translation of a dictionary listed once.

#include "addinhelper/lookupentry.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// How the engine's options tell dictionaries apart, and the built-in
// dictionaries of its list (without "builtin://").
struct DictionaryKinds {
    std::function<bool(std::u16string_view path)> isSystem;
    std::function<bool(std::u16string_view path)> isUser;
    std::function<bool(std::u16string_view path)> isTechnical;
    std::vector<std::u16string> builtinNames;
};

struct DictionaryClass {
    // "system", "user", "technical" or "unknown".
    std::u16string type;
    std::u16string name;
};

DictionaryClass ClassifyDictionary(std::u16string_view dictPath, const DictionaryKinds& kinds);

// The document of the hits (sorted by source, part of speech and source
// inflections on the way). Texts are escaped, and characters XML cannot
// carry become U+FFFD, so that the result always parses.
std::u16string WriteLookupXml(std::vector<LookupEntry> hits, const DictionaryKinds& kinds);
