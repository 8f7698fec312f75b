#pragma once
// The editor's own preference file: the values of
// HKEY_CURRENT_USER\Software\Varnel\Quorin\QnTwinEdit\Application Preferences,
// apart from the suite's shared preferences. Made briefly around each read
// or write; nothing is cached.

#include "framework/preffile.h"

class TranslatorAssistantPrefFile : public PrefFile {
public:
    TranslatorAssistantPrefFile();
};
