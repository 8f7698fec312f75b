/*
 * Copies an engine's options between the live object and the preference value named by the engine,
 * with loading swallowing exceptions that saving lets through.
 */
#include "engine/engineconfiguration.h"

#include "framework/commonpreffiles.h"
#include "framework/objectprefvalue.h"

void LoadEngineConfiguration(IDispatch* options, const std::string& engineName) {
    try {
        VrPrefsFile_TranslationEnginePrefs file;
        // Declared after `file`, so it is destroyed before it.
        const KeyInUse key(file);
        LoadObjectFromPrefValue(options, key.get(), engineName);
    } catch (...) {
        // The options keep what they had.
    }
}

void SaveEngineConfiguration(IDispatch* options, const std::string& engineName) {
    VrPrefsFile_TranslationEnginePrefs file;
    const KeyInUse key(file);
    PersistObjectToPrefValue(options, key.get(), engineName);
}
