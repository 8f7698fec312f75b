/*
 * Supplies the editor's display names as 8-bit strings; the program's name alone is translated,
 * and languages other than Japanese get the English one.
 */
#include "editor/ui/editornames.h"

#include "framework/localizedtext.h"
#include "framework/uilanguage.h"

std::string ProgramDisplayName(LONG language) {
    if (language == kUILanguageJapanese)
        return AnsiFromUtf8("対訳エディター");
    return "Bilingual Editor";
}

std::string ProgramDisplayName() {
    return ProgramDisplayName(GetUILanguage());
}

std::string ProductDisplayName() {
    return "Varnel";
}

std::string DocumentTypeDisplayName() {
    return "Bilingual Workspace";
}
