#pragma once
// Where markup ends in HTML or SGML text, for the stand-in's markup mode:
// everything it covers is copied as it stands and never translated.

#include <cstddef>
#include <string_view>

// Past the markup that starts at `pos` (a '<'): a tag, whose quoted
// attribute values may hold '>'; a comment; a declaration or processing
// instruction; or a script, style, form text, code or preformatted element
// with all of its contents.
// `pos` itself when the '<' starts no tag. Markup left open reaches the
// end of the text.
size_t MarkupEnd(std::u16string_view text, size_t pos);
// Past the character reference at `pos` ("&amp;", "&#12354;",
// "&#x1F600;"), or `pos` when there is none.
size_t ReferenceEnd(std::u16string_view text, size_t pos);
