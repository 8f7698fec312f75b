#pragma once
// Reading an HTML page's bytes as they came, where no chain decodes them:
// the constructs that start with "<", their names, and the elements whose
// content a browser reads as text up to their end tag.

#include <string>
#include <string_view>

namespace HTMLBytes {

constexpr size_t kNone = size_t(-1);

char Lower(char c);
bool IsLetter(char c);
bool IsSpace(char c);
// Where `lowerNeedle` first stands in `text` from `from` on, letters in any
// case; npos when nowhere.
size_t FindNoCase(std::string_view text, std::string_view lowerNeedle, size_t from);
// Where the construct starting with "<" at `at` ends (after its last byte):
// a comment, a declaration, or a tag whose quoted values are taken whole;
// kNone when it has not all come.
size_t ConstructEnd(std::string_view bytes, size_t at);
// The lower-cased name of a tag's text ("<name ...>" or "</name ...>").
std::string TagName(std::string_view tag);
bool HoldsRawText(const std::string& name);

} // namespace HTMLBytes
