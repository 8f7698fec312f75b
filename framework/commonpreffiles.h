#pragma once
// The preference files every program shares, under
// HKEY_CURRENT_USER\Software\Varnel\Quorin\CommonPreferences: the common
// values, the fonts per language ("Fonts") and the stored engine
// configurations ("Translation Engine"). Each constructor makes its key when
// missing and throws RegistryEntryNotFound when it cannot.

#include "framework/registryinterfaceonkey.h"

struct RegistryEntryNotFound {};

class VrCommonPrefsFile : public RegistryInterfaceOnKey {
public:
    VrCommonPrefsFile();
};

class VrPrefsFile_FontPrefs : public RegistryInterfaceOnKey {
public:
    VrPrefsFile_FontPrefs();
};

class VrPrefsFile_TranslationEnginePrefs : public RegistryInterfaceOnKey {
public:
    VrPrefsFile_TranslationEnginePrefs();
};
