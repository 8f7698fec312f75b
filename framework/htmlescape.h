#pragma once
// Text put into generated HTML and script, escaped for where it goes.

#include <string>

// For element content and quoted attribute values: & < > " '.
std::u16string EscapeHTML(const std::u16string& text);
std::string EscapeHTML(const std::string& text);
// For the inside of a quoted script string (either quote) that stands in an
// HTML page: quotes, backslashes, line ends and < > & as \uXXXX escapes.
std::u16string EscapeScriptString(const std::u16string& text);
