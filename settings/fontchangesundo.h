#pragma once
// What the shared "Fonts" key held for each language before the settings
// sheet first stored a font for it, so that Cancel can put every language
// back as it was when the sheet was opened.

#include "platform/win/wintypes.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class FontChangesUndo {
public:
    // Before a language's font is stored: keeps its value the first time.
    void RememberBeforeStoring(const std::string& language);
    // Writes every kept value back (deleting what was missing) and forgets them.
    void Undo();
    // The changes stay.
    void Forget() { saved_.clear(); }

private:
    struct Value {
        DWORD type;
        std::vector<BYTE> data;
    };
    std::map<std::string, std::optional<Value>> saved_;
};
