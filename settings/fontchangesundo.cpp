/*
 * Keeps each language's registry value from before its first change and puts it back on Undo.
 * RememberBeforeStoring must run before the store; an entry without a value makes Undo delete what
 * was stored.
 */
#include "settings/fontchangesundo.h"

#include "framework/commonpreffiles.h"

void FontChangesUndo::RememberBeforeStoring(const std::string& language) {
    // Only the first value counts: after changes from A to B to C, Undo must return to A.
    if (saved_.count(language))
        return;
    VrPrefsFile_FontPrefs prefs;
    KeyInUse key(prefs);
    std::optional<Value> value;
    DWORD type = REG_NONE;
    DWORD size = 0;
    // Asks for the size alone; the second query fills a buffer of that size.
    if (key.get() && RegQueryValueExA(key.get(), language.c_str(), nullptr, &type, nullptr,
                                      &size) == ERROR_SUCCESS) {
        Value kept{type, std::vector<BYTE>(size)};
        if (RegQueryValueExA(key.get(), language.c_str(), nullptr, &type, kept.data.data(),
                             &size) == ERROR_SUCCESS) {
            kept.type = type;
            kept.data.resize(size);
            value = std::move(kept);
        }
    }
    saved_.emplace(language, std::move(value));
}

void FontChangesUndo::Undo() {
    VrPrefsFile_FontPrefs prefs;
    KeyInUse key(prefs);
    for (const auto& [language, value] : saved_) {
        if (!key.get())
            break;
        if (value)
            RegSetValueExA(key.get(), language.c_str(), 0, value->type, value->data.data(),
                           DWORD(value->data.size()));
        else
            RegDeleteValueA(key.get(), language.c_str());
    }
    saved_.clear();
}
