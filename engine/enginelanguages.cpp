/*
 * Answers both language questions with one helper, whose flag selects source or target. The helper
 * branches on the generation that EngineGenerations found and turns a failed engine call into an
 * exception.
 */
#include "engine/enginelanguages.h"

#include "engine/translationengineinfoptr.h"
#include "platform/com/combstr.h"
#include "platform/com/hresultexception.h"

namespace {

std::u16string LanguageOfEngine(const EngineGenerations& engine, bool source) {
    if (engine.engine3) {
        ComPtr<IDispatch> info;
        ThrowIfFailed(engine.engine3->GetEngineInfo(info.put()));
        const TranslationEngineInfoPtr description(info.get());
        return source ? description.GetSourceLanguage() : description.GetTargetLanguage();
    }
    // Reached only without engine3, as this generation answers itself and needs no description
    // object.
    if (engine.engine2) {
        ComBstr language;
        ThrowIfFailed(source ? engine.engine2->GetSourceLanguage(language.put())
                             : engine.engine2->GetTargetLanguage(language.put()));
        return language.str();
    }
    // Also the result when only engine1 is set.
    throw HResultException(E_NOINTERFACE);
}

} // namespace

std::u16string GetSourceLanguageOfEngine(const EngineGenerations& engine) {
    return LanguageOfEngine(engine, true);
}

std::u16string GetTargetLanguageOfEngine(const EngineGenerations& engine) {
    return LanguageOfEngine(engine, false);
}
