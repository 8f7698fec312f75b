#pragma once
// Texts that exist in English and Japanese, picked by the UI language. The
// Japanese texts are written in the sources as UTF-8 and come out in the
// ANSI code page, as every 8-bit text of the programs.

#include <string>
#include <string_view>
#include <vector>

// `japanese` (converted) in the Japanese UI, `english` in any other.
std::string ByUILanguage(std::string_view english, std::string_view japanese);

// The same as UTF-16, where no character is lost.
std::u16string ByUILanguageW(std::string_view english, std::string_view japanese);

// For the programs that carry Spanish texts too: English for 0, Japanese for
// 1, Spanish for any other UI language. UTF-16 only: the ANSI code page lacks
// Spanish letters.
std::u16string ByUILanguageW(std::string_view english, std::string_view japanese,
                             std::string_view spanish);

// A UTF-8 text of the sources in the ANSI code page.
std::string AnsiFromUtf8(std::string_view text);

// The format with its placeholders ("%s", or the one given) filled by the
// texts in order; placeholders beyond the texts stay, a text is not searched.
std::string FillFormat(std::string format, const std::vector<std::string>& texts,
                       std::string_view placeholder = "%s");
std::u16string FillFormat(std::u16string format, const std::vector<std::u16string>& texts,
                          std::u16string_view placeholder = u"%s");
