#pragma once
// Character references of a page ("&amp;", "&#12354;", "&#x1F600;") as the
// characters they stand for.

#include <string>
#include <string_view>

class MarkupTags;

// The characters of the reference as the tokenizer cut it (its ";", line
// feed or nothing at the end); named references by the scheme's table. A
// reference that stands for nothing known, or for no valid character, is
// its own text.
std::u16string CharactersOfReference(std::u16string_view reference, const MarkupTags& scheme);

// The text with every reference it holds replaced by its characters.
std::u16string DecodeCharacterReferences(std::u16string_view text, const MarkupTags& scheme);
