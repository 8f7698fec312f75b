/*
 * Opens or makes a shared preference key and hands it to the base class, which works on it from
 * then on.
 */
#include "framework/commonpreffiles.h"

#include "framework/softwarekeychain.h"

namespace {

// `subsection` empty: the CommonPreferences key itself.
HKEY openCommonKey(REGSAM access, const std::string& subsection) {
    HKEY key =
        CreateSoftwareKeyChain(access, {"Varnel", "Quorin", "CommonPreferences", subsection});
    // Throwing here, before the base is constructed, means that no preference object ever exists
    // with a null key.
    if (!key)
        throw RegistryEntryNotFound();
    return key;
}

} // namespace

VrCommonPrefsFile::VrCommonPrefsFile()
    : RegistryInterfaceOnKey(openCommonKey(KEY_ALL_ACCESS, "")) {}

VrPrefsFile_FontPrefs::VrPrefsFile_FontPrefs()
    : RegistryInterfaceOnKey(openCommonKey(kPreferenceAccess, "Fonts")) {}

VrPrefsFile_TranslationEnginePrefs::VrPrefsFile_TranslationEnginePrefs()
    : RegistryInterfaceOnKey(openCommonKey(kPreferenceAccess, "Translation Engine")) {}
