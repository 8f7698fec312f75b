/*
 * Fits the engine suite owner to the editor: errors of the options objects go to an
 * ErrorLoggingAlerter, and preferences come from the editor's own file. Loading a configuration
 * and attaching the alerter both end in AttachErrorSink, but differ in what a failure does.
 */
#include "editor/document/taenginesuiteowner.h"

#include "editor/document/translatorassistantpreffile.h"
#include "engine/engineoptionsptr.h"
#include "framework/errorloggingalerter.h"
#include "platform/com/hresultexception.h"

bool TAEngineSuiteOwner::EditEngineOptions(const TranslationEngineInfoPtr&, IDispatch*, HWND) {
    return false;
}

// A null description leaves the suite as it is.
void TAEngineSuiteOwner::CurrentEngineChanged(const TranslationEngineInfoPtr& description) {
    if (!description.IsNull())
        AdoptSuiteFor(description);
}

void TAEngineSuiteOwner::LoadEngineConfiguration(bool locally,
                                                 const TranslationEngineInfoPtr& description,
                                                 IDispatch* options) {
    // Outside the try block, so a failure to load the configuration itself reaches the caller.
    TranslationEngineSuiteOwner::LoadEngineConfiguration(locally, description, options);
    try {
        AttachErrorSink(options);
    } catch (...) {
        // The options work without an error sink.
    }
}

std::unique_ptr<PrefFile> TAEngineSuiteOwner::CreatePrefFile() {
    return std::make_unique<TranslatorAssistantPrefFile>();
}

void TAEngineSuiteOwner::AttachErrorAlerter(IDispatch* options) {
    AttachErrorSink(options);
}

void TAEngineSuiteOwner::AttachErrorSink(IDispatch* options) {
    // The temporary pointer keeps the new alerter alive until the call returns.
    EngineOptionsPtr(options).SetErrorSink(MakeComObject<ErrorLoggingAlerter>().get());
}
