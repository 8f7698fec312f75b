#pragma once
// UTF-8, the charset most pages come in and the one every page leaves in,
// converted straight between bytes and UTF-16 in one pass. Only well-formed
// text is converted here: what else the converters of the code pages do
// with broken bytes or lone surrogates is theirs to say.

#include <string>
#include <string_view>

// Appends the UTF-16 of `bytes`; false, with `text` as it was, when they are
// not well-formed UTF-8 from start to end.
bool AppendWellFormedUtf8(std::string_view bytes, std::u16string& text);

// Appends the UTF-8 of `text`; false, with `bytes` as they were, when it
// holds a surrogate without its other half.
bool AppendUtf8OfWellFormed(std::u16string_view text, std::string& bytes);
