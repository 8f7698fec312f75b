/*
 * Answers feature questions from the engine's interfaces or its own feature query. The wide
 * IsSupported is virtual and the ANSI one calls it, so a caching object also serves ANSI names
 * from its map.
 */
#include "engine/featuressupportedhelper.h"

#include "framework/textconversions.h"
#include "platform/com/combstr.h"
#include "platform/com/hresultexception.h"

IFeaturesSupportedHelper::IFeaturesSupportedHelper(IUnknown* engine) : engine_(engine) {
    if (engine_)
        engine_.queryInterface(features_);
}

bool IFeaturesSupportedHelper::answersInterface(REFIID iid) const {
    try {
        ComPtr<IUnknown> found;
        return engine_ && SUCCEEDED(engine_->QueryInterface(iid, found.putVoid())) && found;
    } catch (...) {
        return false;
    }
}

bool IFeaturesSupportedHelper::IsSupported(std::u16string_view feature) {
    // Either generation of the interface is enough.
    if (feature == u"SupportAlternateSentence")
        return answersInterface(IidOf<IAlternateSentence>) ||
               answersInterface(IidOf<IAlternateSentence2>);
    if (feature == u"SupportPOSSetting")
        return answersInterface(IidOf<IPOSSetting>);
    // Tested only here, so the two names above work without IFeaturesSupported.
    if (!features_)
        throw HResultException(E_NOINTERFACE);
    LONG supported = 0;
    ThrowIfFailed(features_->IsFeatureSupported(ComBstr(feature).get(), &supported));
    return supported != 0;
}

bool IFeaturesSupportedHelper::IsSupported(std::string_view feature) {
    return IsSupported(std::u16string_view(MultiByteToWide(feature)));
}

bool IFeaturesSupportedHelperCache::IsSupported(std::u16string_view feature) {
    // The map needs a key that owns its text, as the view may not outlive the call.
    std::u16string name(feature);
    if (auto found = answers_.find(name); found != answers_.end())
        return found->second;
    // The qualified call avoids virtual dispatch, which would recurse into this method. If it
    // throws, the emplace is not reached and the next call asks again.
    bool answer = IFeaturesSupportedHelper::IsSupported(feature);
    answers_.emplace(std::move(name), answer);
    return answer;
}
