#pragma once
// UTF-8 of the stand-in's dictionary files to and from UTF-16.

#include <string>
#include <string_view>

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
