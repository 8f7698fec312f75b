#pragma once
// The engine suite owner of the editor's documents: the editor's preference
// file, no options editing of its own, and every options object the engine
// works with sends its errors to the error window.

#include "engine/alertingenginesuiteowner.h"

class TAEngineSuiteOwner : public AlertingEngineSuiteOwner {
public:
    bool EditEngineOptions(const TranslationEngineInfoPtr& description, IDispatch* options,
                           HWND parent) override;
    // Adopts the engine of a description that is set.
    void CurrentEngineChanged(const TranslationEngineInfoPtr& description) override;
    // The stored configuration, then the error sink (whose failures are dropped).
    void LoadEngineConfiguration(bool locally, const TranslationEngineInfoPtr& description,
                                 IDispatch* options) override;
    // A TranslatorAssistantPrefFile.
    std::unique_ptr<PrefFile> CreatePrefFile() override;
    // AttachErrorSink; failures pass on.
    void AttachErrorAlerter(IDispatch* options) override;

    // Gives the options object a new ErrorLoggingAlerter as its error sink.
    // Throws HResultException: E_NOINTERFACE for an object without options
    // interface, or the engine's failure.
    static void AttachErrorSink(IDispatch* options);
};
