#pragma once
// The 8-bit form in which the library hands out a page's text: UTF-8 without
// a byte-order mark and without zero bytes, ending in one line feed so that
// pages read one after the other do not run together (the white space that
// ends a page goes), and empty for a page that shows nothing but white space.
//
// UTF-8 keeps every character of every language a PDF can hold. The editor
// decodes the text it collects by the rules of a text file, which read valid
// UTF-8 beyond ASCII as UTF-8 before they fall back to the code page of the
// file's language; text in plain ASCII reads the same in any of those code
// pages.

#include <string>
#include <string_view>

// `text` (UTF-16 as the PDF's text layer gives it) in that form; a lone
// surrogate becomes U+FFFD.
std::string PageTextForm(std::u16string_view text);
