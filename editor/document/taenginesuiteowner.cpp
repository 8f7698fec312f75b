#include "editor/document/taenginesuiteowner.h"

#include "editor/document/translatorassistantpreffile.h"
#include "framework/errorloggingalerter.h"
#include "platform/com/hresultexception.h"
#include "platform/engine/engineoptions.h"

bool TAEngineSuiteOwner::EditEngineOptions(const TranslationEngineInfoPtr&, IDispatch*, HWND) {
    return false;
}

void TAEngineSuiteOwner::CurrentEngineChanged(const TranslationEngineInfoPtr& description) {
    if (!description.IsNull())
        AdoptSuiteFor(description);
}

void TAEngineSuiteOwner::LoadEngineConfiguration(bool locally,
                                                 const TranslationEngineInfoPtr& description,
                                                 IDispatch* options) {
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
    ComPtr<IDispatch> object(options);
    ComPtr<IEngineOptions> sinkTaker = object.query<IEngineOptions2>();
    if (!sinkTaker)
        sinkTaker = object.query<IEngineOptions>();
    if (!sinkTaker)
        throw HResultException(E_NOINTERFACE);
    ComPtr<ErrorLoggingAlerter> alerter = MakeComObject<ErrorLoggingAlerter>();
    ThrowIfFailed(sinkTaker->SetErrorSink(alerter.get()));
}
