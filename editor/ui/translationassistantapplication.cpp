#include "editor/ui/translationassistantapplication.h"

HRESULT TranslationAssistantApplication::InterfaceSupportsErrorInfo(REFIID riid) {
    return riid == IidOf<ITranslationAssistantApplication> ? S_OK : S_FALSE;
}

ObjectMap TranslatorAssistantObjectMap() {
    return {ObjectMapEntryFor<TranslationAssistantApplication>(
        {CLSID_TranslationAssistantApplication, u"Bilingual Editor Application",
         u"QnTwinEdit.Application", LIBID_TranslatorAssistantLib, APPID_TranslatorAssistant})};
}

ServerRegistration TranslatorAssistantRegistration() {
    return {APPID_TranslatorAssistant, u"QnTwinEdit", LIBID_TranslatorAssistantLib,
            u"TranslatorAssistantLib"};
}
