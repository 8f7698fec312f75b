#pragma once
// The engine of the web translator for one page request: chosen by the
// request's engine pair (or the default pair), started with its stored
// configuration, in HTML and SGML mode, with the user dictionaries it
// cannot use taken off its list. The web translator's own engine settings
// live in its translation preference file.

#include "engine/translationenginesuiteowner.h"
#include "platform/com/comptr.h"

#include <memory>
#include <mutex>
#include <string>

class TranslationEngineOwner {
public:
    // Referenced for the request. Throws CannotStartEngineException. Engines
    // start one at a time each; a slow engine keeps no request for another
    // engine waiting.
    static ComPtr<IDispatch> Acquire(const std::string& pairName);
};

// Held while an engine is set up for a request: one lock an engine, by its
// description's identifier.
std::shared_ptr<std::mutex> EngineStartLock(const std::string& engineID);

// The owner record of the web translator's engine settings: current pair,
// current engine, and where engine configurations are stored.
class MyTEO : public TranslationEngineSuiteOwner {
public:
    std::unique_ptr<PrefFile> CreatePrefFile() override;
    // The web translator's engine errors arrive through each job's error
    // logger, not through an alerter.
    void AttachErrorAlerter(IDispatch* options) override;
    // A server has no one to show it to: the browser gets the error page.
    void AlertNoEngine(const std::string&) override {}
    // The web translator edits no engine options of its own.
    bool EditEngineOptions(const TranslationEngineInfoPtr&, IDispatch*, HWND) override {
        return false;
    }
};
