#pragma once
// Asks the running engine whether it supports an optional feature by name.
// Two names are answered by the presence of an interface; the others are
// asked through IFeaturesSupported. The cache remembers each answer.

#include "platform/com/comptr.h"
#include "platform/engine/featuressupported.h"

#include <map>
#include <string>
#include <string_view>

class IFeaturesSupportedHelper {
public:
    virtual ~IFeaturesSupportedHelper() = default;

    // Throws E_NOINTERFACE (HResultException) for a name that needs
    // IFeaturesSupported when the engine lacks it, and a failed HRESULT of
    // the question.
    virtual bool IsSupported(std::u16string_view feature);
    // The name in the ANSI code page.
    bool IsSupported(std::string_view feature);

protected:
    explicit IFeaturesSupportedHelper(IUnknown* engine);

private:
    bool answersInterface(REFIID iid) const;

    ComPtr<IUnknown> engine_;
    ComPtr<IFeaturesSupported> features_;
};

class IFeaturesSupportedHelperCache : public IFeaturesSupportedHelper {
public:
    explicit IFeaturesSupportedHelperCache(IUnknown* engine) : IFeaturesSupportedHelper(engine) {}

    // Each name reaches the engine once; a failure stores nothing.
    bool IsSupported(std::u16string_view feature) override;
    using IFeaturesSupportedHelper::IsSupported;

private:
    std::map<std::u16string, bool> answers_;
};
