#pragma once
// Line-end normalisers for text entering or leaving the editor.

#include <string>
#include <string_view>

// Every line end (LF, CR or CR LF) becomes CR LF.
std::string MakeCrLfLineEnds(std::string_view text);
std::u16string MakeCrLfLineEnds(std::u16string_view text);
// Every line end (CR LF, or a lone CR) becomes a single LF.
std::u16string MakeLfLineEnds(std::u16string_view text);
