#pragma once
// Where the attributes of a start tag lie in its text. Values in quotes
// are skipped whole, so a name inside another attribute's value is never
// taken for an attribute; a quote that is never closed ends at the tag's
// closing ">", which stays the tag's own.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TagAttribute {
    size_t start = 0;             // the name's first character
    size_t nameEnd = 0;           // past the name
    size_t valueStart = 0;        // the value's first character, after an opening quote
    size_t valueEnd = 0;          // past the value, before a closing quote
    size_t end = 0;               // past the value and its closing quote
    char16_t quote = 0;           // the quote that opened the value; 0 for none
    bool hasValue = false;        // an "=" follows the name
    bool equalsAfterName = false; // the "=" comes right after the name

    std::u16string_view Name(std::u16string_view tag) const {
        return tag.substr(start, nameEnd - start);
    }
    std::u16string_view Value(std::u16string_view tag) const {
        return tag.substr(valueStart, valueEnd - valueStart);
    }
};

// The attributes of the tag that starts the text (a start tag, with any
// content of an atomic element after it), in order.
std::vector<TagAttribute> ScanTagAttributes(std::u16string_view tag);

// The first attribute of that name, compared without regard to the case of
// ASCII letters.
std::optional<TagAttribute> FindTagAttribute(std::u16string_view tag, std::u16string_view name);

// The tag with the value of `attribute` replaced by `escapedValue`, which
// must already be escaped for an attribute value; an unquoted value is put
// in double quotes.
std::u16string ReplaceAttributeValue(std::u16string_view tag, const TagAttribute& attribute,
                                     std::u16string_view escapedValue);
