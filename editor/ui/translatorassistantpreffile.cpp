/*
 * Gives the preference file its fixed location when it is constructed.
 */
#include "editor/ui/translatorassistantpreffile.h"

TranslatorAssistantPrefFile::TranslatorAssistantPrefFile() {
    SetLocation("Varnel", "QnTwinEdit", "Application Preferences");
}
