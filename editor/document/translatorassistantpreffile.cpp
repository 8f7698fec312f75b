/*
 * Points the base preference file at its fixed location on construction.
 */
#include "editor/document/translatorassistantpreffile.h"

TranslatorAssistantPrefFile::TranslatorAssistantPrefFile() {
    SetLocation("Varnel", "QnTwinEdit", "Application Preferences");
}
