#pragma once
// An engine object with the newest of its generations: the third if it has
// it, else the second, else the first; at most one is set. Operations use
// that generation and throw E_NOINTERFACE (HResultException) without one.

#include "platform/com/comptr.h"
#include "platform/engine/translationengine.h"

struct EngineGenerations {
    explicit EngineGenerations(IDispatch* engine);

    bool HasAny() const { return engine3 || engine2 || engine1; }
    ComPtr<IDispatch> CreatePreferences() const;
    void SetPreferences(IDispatch* options) const;
    ComPtr<IDispatch> GetPreferences() const;

    ComPtr<IDispatch> engine;
    ComPtr<ITranslationEngine3> engine3;
    ComPtr<ITranslationEngine2> engine2;
    ComPtr<ITranslationEngine> engine1;
};
