#pragma once
// The process-wide cache of loaded markup schemes, by upper-cased key (a
// built-in scheme's name or a file's path). A file scheme is only taken
// from the cache while its file keeps the time it had when it was stored.

#include "webproxy/markup/markuptags.h"

#include <string>

class SchemeCache {
public:
    // Gives `destination` the cached scheme. False when the key is not
    // cached, or (with `checkFileTime`) when its file changed or is gone,
    // in which case the entry is dropped.
    static bool Lookup(const std::string& key, bool checkFileTime, MarkupTags& destination);
    // Keeps a copy of the scheme in place of any earlier one of the key.
    static void Store(const std::string& key, bool checkFileTime, const MarkupTags& scheme);
};
