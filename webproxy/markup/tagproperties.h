#pragma once
// What a markup scheme knows of one element.

#include <functional>
#include <set>
#include <string>

// Upper-case element or attribute names.
using NameSet = std::set<std::u16string, std::less<>>;

struct TagProperties {
    bool empty = false;         // EMPTY: no end tag
    bool treatAsEmpty = false;  // TREATASEMPTY: atomic, its content is never markup
    bool breaking = false;      // BREAKING: ends a sentence
    bool dontCopy = false;      // DONTCOPY
    bool dontTranslate = false; // DONTTRANSLATE: recorded only
    NameSet canContain;
    NameSet requiredContainers; // recorded only
    NameSet dontCopyAttributes;
    NameSet translateAttributes;

    bool operator==(const TagProperties&) const = default;
};
