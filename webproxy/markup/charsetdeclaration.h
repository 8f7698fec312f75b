#pragma once
// Charsets that a page declares: the "charset=" parameter of a Content-Type
// (from the response head or a META element), and the search for the META
// element that declares one in the first bytes of a page.

#include "platform/win/wintypes.h"

#include <map>
#include <string>
#include <string_view>

// With a "charset=" in the text the code page is written (0 for an unknown
// name); otherwise it is left as it was. A name may be quoted.
bool ParseCharsetParameter(const std::string& text, UINT& codePage);

// Searches `bytes` for a META element that declares the charset, as
// HTTP-EQUIV Content-Type with its CONTENT, or as a CHARSET attribute. Without
// one, `scanEnd` becomes the position of a "<" that has no ">" after it (an
// unfinished tag, to be searched again with more bytes), or the length.
bool FindMetaCharset(std::string_view bytes, size_t& scanEnd, UINT& codePage);

// The charset a META tag text declares.
bool MetaCharsetOfTag(const std::string& tag, UINT& codePage);

struct TagAttributes {
    std::string name; // upper case
    // Upper-case attribute names; values as written, quotes included. A
    // name given twice keeps its first value.
    std::map<std::string, std::string> attributes;
};
TagAttributes ParseTagAttributes(const std::string& tag);
