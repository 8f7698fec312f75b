/*
 * Starts the translation engine for one request and sets it up. Acquire finds the engine for the
 * pair, takes that engine's lock, creates it and writes its options before handing it out; a
 * failure anywhere on the way becomes CannotStartEngineException. The locks sit in one table by
 * engine identifier for the life of the process, so requests for the same engine take turns while
 * others go on.
 */
#include "webproxy/markup/translationengineowner.h"

#include "engine/defaultenginepair.h"
#include "engine/dictionarylist.h"
#include "engine/enginelookup.h"
#include "engine/engineoptionsptr.h"
#include "engine/translationengineobjectsuite.h"
#include "framework/textconversions.h"
#include "platform/com/combstr.h"
#include "platform/com/hresultexception.h"
#include "platform/engine/engineoptions.h"
#include "webproxy/server/engineexceptions.h"
#include "webproxy/server/httpproxyprefs.h"

#include <map>
#include <mutex>

namespace {

// Asks for the newer interface first, then the base one. Options with neither throw, so callers
// need no null check.
ComPtr<IEngineOptions> optionsInterface(IDispatch* options) {
    ComPtr<IEngineOptions> found = ComPtr<IDispatch>(options).query<IEngineOptions2>();
    if (!found)
        found = ComPtr<IDispatch>(options).query<IEngineOptions>();
    if (!found)
        throw HResultException(E_NOINTERFACE);
    return found;
}

void setMarkupModes(const EngineOptionsPtr& options) {
    options.SetOption(u"HTML", u"1");
    options.SetOption(u"SGML", u"1");
}

// The stored configuration, HTML and SGML mode, and only the user
// dictionaries the options accept.
void configureOptions(MyTEO& owner, const TranslationEngineInfoPtr& description,
                      IDispatch* options) {
    EngineOptionsPtr named(options);
    ComPtr<IEngineOptions> checks = optionsInterface(options);
    setMarkupModes(named);
    owner.LoadEngineConfiguration(owner.GetStoreEngineConfigurationLocally(), description, options);
    std::vector<std::string> kept;
    // Accepted names keep their order and the list closes up: of good, missing, good, two entries
    // are written back.
    for (const std::string& name : DictionaryListFromEngine(options))
        if (SUCCEEDED(checks->CheckUserDictionary(ComBstr(MultiByteToWide(name)).get(), 0)))
            kept.push_back(name);
    DictionaryListToEngine(options, kept);
    // Set a second time because the configuration loaded in between may carry HTML and SGML values
    // of its own.
    setMarkupModes(named);
    owner.AttachErrorAlerter(options);
}

TranslationEngineInfoPtr describe(MyTEO& owner, const std::string& pairName) {
    // An empty or unknown pair falls through to the default one, which is then recorded as the
    // current pair. A pair that resolves leaves the record alone.
    if (!pairName.empty())
        if (TranslationEngineInfoPtr found = ResolveEngineForPair(pairName); !found.IsNull())
            return found;
    TranslationEngineInfoPtr chosen = FindEngineInfoForPair(kDefaultEnginePair);
    owner.SetCurrentLanguagePair(chosen.GetLanguagePairNameA());
    return chosen;
}

} // namespace

// An engine is configured by one request at a time, while other engines
// start beside it.
std::shared_ptr<std::mutex> EngineStartLock(const std::string& engineID) {
    static std::mutex locksLock;
    static std::map<std::string, std::shared_ptr<std::mutex>> locks;
    // Guards the table only and is let go on return, so a caller waiting for a slow engine does
    // not block lookups for others.
    std::lock_guard lock(locksLock);
    // A new identifier gets an empty entry, filled just below. Entries are not removed, so the
    // same identifier keeps yielding the same mutex.
    std::shared_ptr<std::mutex>& entry = locks[engineID];
    if (!entry)
        entry = std::make_shared<std::mutex>();
    return entry;
}

std::unique_ptr<PrefFile> MyTEO::CreatePrefFile() {
    return std::make_unique<HTTPProxyTranslationPrefFile>();
}

void MyTEO::AttachErrorAlerter(IDispatch* options) {
    ThrowIfFailed(optionsInterface(options)->SetErrorSink(nullptr));
}

ComPtr<IDispatch> TranslationEngineOwner::Acquire(const std::string& pairName) {
    try {
        MyTEO owner;
        const TranslationEngineInfoPtr description = describe(owner, pairName);
        std::shared_ptr<std::mutex> lock = EngineStartLock(description.GetIDA());
        // Held from before the suite is made until the options are written, so two requests cannot
        // set up the same engine at once. The lock pointer is declared first and so outlives this
        // guard.
        std::lock_guard held(*lock);
        TranslationEngineObjectSuite suite(description);
        ComPtr<IDispatch> engine = suite.GetEngine();
        configureOptions(owner, description, suite.GetPreferences().get());
        return engine;
    } catch (...) {
        // The caller has one type to catch, whatever failed; the cause is not passed on.
        throw CannotStartEngineException();
    }
}
