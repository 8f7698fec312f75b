#pragma once
// What ChunkedArrayTextStore::Find looks for.

#include <string>

struct SearchParameters {
    std::u16string matchString;
    bool wrapSearch = true;           // go on from the start of the text
    bool wholeWordSearch = false;     // matches must begin and end at word breaks
    bool caseSensitiveSearch = false; // otherwise letters compare case-folded
};
