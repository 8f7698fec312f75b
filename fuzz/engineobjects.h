#pragma once
// The stand-in engine's objects that the fuzz drivers call, and each of
// their interfaces that has a table.

#include "platform/com/interfacetable.h"
#include "platform/engine/alternatewordlist.h"
#include "platform/engine/alternatewords.h"
#include "platform/engine/appletinterface.h"
#include "platform/engine/contextbuilder.h"
#include "platform/engine/dictionarybrowser.h"
#include "platform/engine/dictionarylookup.h"
#include "platform/engine/featuressupported.h"
#include "platform/engine/partofspeechnames.h"
#include "platform/engine/sentencescanner.h"
#include "platform/engine/standin/alternatewordlistobject.h"
#include "platform/engine/standin/catalog.h"
#include "platform/engine/standin/dictionarybrowserobject.h"
#include "platform/engine/standin/engineinfoobject.h"
#include "platform/engine/standin/engineoptionsobject.h"
#include "platform/engine/standin/locatorobject.h"
#include "platform/engine/standin/lookupobjects.h"
#include "platform/engine/standin/preferencesobject.h"
#include "platform/engine/translationengine.h"
#include "platform/engine/translationenginelocator.h"
#include "platform/engine/translationpreferences.h"

#include <cstdlib>
#include <string_view>
#include <vector>

// One interface of one object, called through the interface's table.
struct EngineTarget {
    const InterfaceDescriptor* descriptor;
    // Points at the interface that descriptor describes, not at IUnknown, and holds no reference
    // itself.
    void* pointer;
    // Holds the reference that keeps pointer valid after addTarget's own one is released.
    ComPtr<IUnknown> keep;
};

namespace engineobjects {

// An object that refuses the interface adds no target. The cast to Interface must come before the
// pointer turns into void*, since an object with several interfaces can have a different address
// for each and the type is lost afterwards.
template <class Interface> void addTarget(std::vector<EngineTarget>& targets, IUnknown* object) {
    ComPtr<Interface> as;
    if (SUCCEEDED(object->QueryInterface(IidOf<Interface>, as.putVoid())))
        targets.push_back({&DescriptorOf<Interface>(), static_cast<Interface*>(as.get()),
                           ComPtr<IUnknown>(object)});
}

inline ComPtr<IUnknown> engineFor(std::u16string_view name) {
    // The name must be one that EngineVersions knows, as front() of an empty list is undefined.
    EngineInfoObject info(EngineVersions(name).front());
    ComPtr<IDispatch> made;
    info.CreateEngine(made.put());
    return made.query<IUnknown>();
}

} // namespace engineobjects

// A fresh set of the engine's objects, one of each kind.
inline std::vector<ComPtr<IUnknown>> MakeEngineObjects() {
    using engineobjects::engineFor;
    // Translations call back before StartTranslation returns.
    setenv("QN_STANDIN_PROFILE", "synchronous", 1);
    auto options = MakeComObject<EngineOptionsObject>(u"builtin://EnglishJapanese.SD");
    // A driver that picks objects or targets by a byte modulo their number, as engineinvoke_fuzzer
    // does, reads its old inputs differently once this list changes in order or length.
    return {engineFor(u"EnglishJapanese Standard"),
            engineFor(u"JapaneseEnglish Standard"),
            ComPtr<IUnknown>(static_cast<IEngineOptions2*>(options.get())),
            MakeComObject<LocatorObject>().query<IUnknown>(),
            MakeComObject<EngineInfoObject>(EngineVersions(u"JapaneseEnglish Compact").back())
                .query<IUnknown>(),
            MakeComObject<PreferencesObject>().query<IUnknown>(),
            MakeComObject<DictionaryBrowserObject>().query<IUnknown>(),
            MakeComObject<DictionaryLookupObject>(
                std::vector<std::u16string>{u"builtin://EnglishJapanese.SD"}, false)
                .query<IUnknown>(),
            MakeComObject<AlternateWordListObject>(
                std::vector<AlternateWord>{{u"book", u"本", 1, 1, 0, 4, 1}})
                .query<IUnknown>()};
}

// Every interface with a table that the objects answer.
inline std::vector<EngineTarget> EngineTargetsOf(const std::vector<ComPtr<IUnknown>>& objects) {
    using engineobjects::addTarget;
    std::vector<EngineTarget> targets;
    for (const auto& object : objects) {
        // The pointer must not be null, because addTarget calls QueryInterface through it.
        IUnknown* o = object.get();
        // The numbered versions of an interface are asked for one by one, so an object that
        // answers several of them is called through each table. Nine objects and 23 interfaces
        // give at most 207 targets, so one byte of fuzz input can still pick any of them.
        addTarget<ITranslationEngine3>(targets, o);
        addTarget<ITranslationEngine2>(targets, o);
        addTarget<ITranslationEngine>(targets, o);
        addTarget<IFeaturesSupported>(targets, o);
        addTarget<IAlternateWords3>(targets, o);
        addTarget<IAlternateWords2>(targets, o);
        addTarget<IAlternateWords>(targets, o);
        addTarget<IContextBuilder>(targets, o);
        addTarget<ISentenceScanner3>(targets, o);
        addTarget<ISentenceScanner>(targets, o);
        addTarget<IPartOfSpeechNames>(targets, o);
        addTarget<IDictionaryBrowsing>(targets, o);
        addTarget<IEngineOptions2>(targets, o);
        addTarget<ITranslationEngineLocator>(targets, o);
        addTarget<ITranslationEngineInfo>(targets, o);
        addTarget<ITranslationPreferences4>(targets, o);
        addTarget<IDictionaryBrowserApp2>(targets, o);
        addTarget<IDictionaryBrowserApp>(targets, o);
        addTarget<IDravoAppletInterface>(targets, o);
        addTarget<IDictionaryLookup>(targets, o);
        addTarget<IDictionaryEntryMaker>(targets, o);
        addTarget<IAlternateWordList2>(targets, o);
        addTarget<IAlternateWordList>(targets, o);
    }
    return targets;
}
