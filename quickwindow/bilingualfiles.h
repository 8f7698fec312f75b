#pragma once
// The quick translation window's two texts saved in one file: a UTF-8 web
// page with the texts in a table (side by side or one above the other), or
// UTF-16 text. A file takes the place of an older one only once it is
// whole; a failure is shown to the user ("Write Error.") and leaves the
// older file as it was.

#include <string>

// Font faces are 8-bit (ANSI); an empty one leaves out that cell's font.
void WriteBilingualHtml(const std::string& path, const std::u16string& source,
                        const std::u16string& translation, const std::string& sourceFace,
                        const std::string& targetFace, bool sideBySide);
// FF FE, the source, CR LF CR LF, the translation; every LF that follows no
// CR becomes CR LF.
void WriteBilingualUnicodeText(const std::string& path, const std::u16string& source,
                               const std::u16string& translation);
// Whether a path names a web page: its extension is "htm" or "html" in any
// letter case.
bool IsWebPagePath(const std::string& path);
