/*
 * Turns an engine description into a started engine with options attached, and creates the
 * preferences object that receives the same options. GetEngine does the starting, and
 * GetPreferences calls it when no options are held. CreatePreferencesObject does not: it passes on
 * whatever options_ holds, so the engine should be started before it. Objects obtained
 * successfully stay in the members and are returned by later calls.
 */
#include "engine/translationengineobjectsuite.h"

#include "engine/enginegenerations.h"
#include "engine/translationenginelocatorptr.h"
#include "framework/textconversions.h"
#include "framework/translationenginecreationerror_cannotbestarted.h"
#include "framework/translationpreferencescreationerror_cannotbefound.h"
#include "framework/translationpreferencescreationerror_cannotbestarted.h"
#include "framework/translationpreferencescreationerror_notsupported.h"
#include "platform/com/hresultexception.h"
#include "platform/engine/translationpreferences.h"

namespace {

// SetOptions on the newest preferences generation the object offers.
HRESULT setOptionsOnNewest(const ComPtr<IUnknown>& preferences, IDispatch* options) {
    // The first interface found decides the result: if its SetOptions fails, older generations are
    // not tried.
    if (auto p4 = preferences.query<ITranslationPreferences4>())
        return p4->SetOptions(options);
    if (auto p3 = preferences.query<ITranslationPreferences3>())
        return p3->SetOptions(options);
    if (auto p2 = preferences.query<ITranslationPreferences2>())
        return p2->SetOptions(options);
    if (auto p1 = preferences.query<ITranslationPreferences>())
        return p1->SetOptions(options);
    return E_NOINTERFACE;
}

} // namespace

TranslationEngineObjectSuite::TranslationEngineObjectSuite(
    const TranslationEngineInfoPtr& description)
    : description_(description) {}

// Adopts objects that already exist. Only an engine given without a description is asked for one,
// and only through engine3, so an older engine leaves the description null.
TranslationEngineObjectSuite::TranslationEngineObjectSuite(IDispatch* engine, IDispatch* options,
                                                           IDispatch* description)
    : description_(description), engine_(engine), options_(options) {
    if (description || !engine)
        return;
    try {
        EngineGenerations generations(engine);
        ComPtr<IDispatch> own;
        if (generations.engine3 && SUCCEEDED(generations.engine3->GetEngineInfo(own.put())))
            description_ = TranslationEngineInfoPtr(own.get());
    } catch (...) {
        // Failing to describe the engine must not stop construction, since the engine itself can
        // still be used.
        description_ = TranslationEngineInfoPtr();
    }
}

void TranslationEngineObjectSuite::releaseStarted() {
    reserved2_ = nullptr;
    reserved1_ = nullptr;
    preferences_ = nullptr;
    options_ = nullptr;
    engine_ = nullptr;
}

ComPtr<IDispatch> TranslationEngineObjectSuite::GetEngine() {
    if (engine_ && options_)
        return engine_;
    try {
        if (!engine_) {
            // Clears what belonged to another engine. For example, a suite built with options but
            // no engine loses those options here, and the new engine supplies its own.
            releaseStarted();
            engine_ = description_.CreateEngine();
            if (!engine_)
                throw TranslationEngineCreationError_CannotBeStarted(-1);
        }
        EngineGenerations generations(engine_.get());
        if (!options_) {
            // An engine that creates no new options object may still hold one, so that is taken
            // before giving up.
            ComPtr<IDispatch> options = generations.CreatePreferences();
            if (!options)
                options = generations.GetPreferences();
            if (!options)
                throw TranslationPreferencesCreationError_CannotBeStarted();
            options_ = std::move(options);
        }
        generations.SetPreferences(options_.get());
    } catch (...) {
        // Both go, so HasEngine() is false and the next call starts again from the description;
        // releaseStarted then clears the rest.
        options_ = nullptr;
        engine_ = nullptr;
        throw;
    }
    return engine_;
}

ComPtr<IDispatch> TranslationEngineObjectSuite::GetPreferences() {
    if (!options_)
        GetEngine();
    return options_;
}

ComPtr<IUnknown> TranslationEngineObjectSuite::CreatePreferencesObject() {
    if (preferences_)
        return preferences_;
    std::string progId = description_.GetPreferencesProgID();
    // The three errors mark how far creation got: no ProgID in the description, a ProgID that
    // resolves to no class, and a class that gives no object.
    if (progId.empty())
        throw TranslationPreferencesCreationError_NotSupported();
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(MultiByteToWide(progId).c_str(), &clsid)))
        throw TranslationPreferencesCreationError_CannotBeFound();
    ComPtr<IUnknown> preferences;
    if (FAILED(CoCreateInstance(clsid, nullptr, kEngineClassContext, IID_IUnknown,
                                preferences.putVoid())) ||
        !preferences)
        throw TranslationPreferencesCreationError_CannotBeStarted();
    // The object is stored only after it has accepted the options, so a failure here leaves
    // preferences_ null and a later call tries again.
    ThrowIfFailed(setOptionsOnNewest(preferences, options_.get()));
    preferences_ = std::move(preferences);
    return preferences_;
}

ComPtr<IUnknown> TranslationEngineObjectSuite::CreatePreferencesObjectFor(
    const TranslationEngineInfoPtr& description) {
    if (description.IsNull())
        return nullptr;
    try {
        TranslationEngineObjectSuite suite(description);
        // The engine is started first so that options_ is filled when the preferences object asks
        // for it.
        suite.GetEngine();
        return suite.CreatePreferencesObject();
    } catch (const TranslationPreferencesCreationError_NotSupported&) {
        throw;
    } catch (...) {
        // An engine that cannot be started, for example, reaches the caller as NotSupported.
        throw TranslationPreferencesCreationError_NotSupported();
    }
}
