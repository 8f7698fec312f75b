#pragma once
// What one chosen engine needs, held together: its description, the started
// engine, its options object and, on demand, the preferences object its
// description names. Copies share the objects.

#include "engine/translationengineinfoptr.h"

class TranslationEngineObjectSuite {
public:
    TranslationEngineObjectSuite() = default;
    explicit TranslationEngineObjectSuite(const TranslationEngineInfoPtr& description);
    // Without a description, the engine's own (newest generation) is taken
    // when it gives one.
    TranslationEngineObjectSuite(IDispatch* engine, IDispatch* options, IDispatch* description);
    virtual ~TranslationEngineObjectSuite() = default;
    TranslationEngineObjectSuite(const TranslationEngineObjectSuite&) = default;
    TranslationEngineObjectSuite& operator=(const TranslationEngineObjectSuite&) = default;

    // The engine, started first when needed: created from the description
    // and given its options. Throws TranslationEngineCreationError_CannotBeStarted
    // (no engine), TranslationPreferencesCreationError_CannotBeStarted (no
    // options) or HResultException; a failed start leaves the suite described.
    virtual ComPtr<IDispatch> GetEngine();
    // The options object (possibly null), starting the engine when needed.
    ComPtr<IDispatch> GetPreferences();
    // The preferences object, created from the description's ProgID when needed.
    ComPtr<IUnknown> CreatePreferencesObject();
    // The preferences object of a description through a suite of its own;
    // every failure but NotSupported becomes NotSupported. Null for a null
    // description.
    static ComPtr<IUnknown> CreatePreferencesObjectFor(const TranslationEngineInfoPtr& description);

    const TranslationEngineInfoPtr& GetEngineInfo() const { return description_; }
    // Whether the engine has been created (it may still lack its options).
    bool HasEngine() const { return bool(engine_); }

private:
    void releaseStarted();

    // Released in reverse order.
    TranslationEngineInfoPtr description_;
    ComPtr<IDispatch> engine_;
    ComPtr<IDispatch> options_;
    ComPtr<IUnknown> preferences_;
    ComPtr<IUnknown> reserved1_;
    ComPtr<IUnknown> reserved2_;
};
