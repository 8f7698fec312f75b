// Fuzzes incoming calls into the stand-in engine's objects as another
// apartment or process makes them: Invoke through each interface's table
// with any dispatch id, flags and arguments (numbers, texts, references,
// the engine's own objects and a caller's callbacks). Every call returns.

#include "framework/appletinterface.h"
#include "fuzz/fuzzcheck.h"
#include "platform/com/combstr.h"
#include "platform/com/dispatchinvoke.h"
#include "platform/com/interfacetable.h"
#include "platform/engine/alternatewordlist.h"
#include "platform/engine/alternatewords.h"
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
#include "platform/engine/standin/recordingcallbacks.h"
#include "platform/engine/translationengine.h"
#include "platform/engine/translationenginelocator.h"
#include "platform/engine/translationpreferences.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// Mostly the characters the engine treats apart; sometimes any code unit.
constexpr std::u16string_view alphabet = u" .<>&'\"aehkmnorstABCDE01234@/:本のはを人々😀\r\n";

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    uint8_t byte() { return empty() ? 0 : data_[pos_++]; }
    int32_t number() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | byte();
        return int32_t(value);
    }
    std::u16string text() {
        size_t length = byte() % 24;
        std::u16string out;
        for (size_t i = 0; i < length && !empty(); ++i) {
            uint8_t b = byte();
            out += b < 0xC0 ? alphabet[b % alphabet.size()] : char16_t((b << 8) | byte());
        }
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// One interface of one object, called through the interface's table.
struct Target {
    const InterfaceDescriptor* descriptor;
    void* pointer;
    ComPtr<IUnknown> keep;
};

template <class Interface> void addTarget(std::vector<Target>& targets, IUnknown* object) {
    ComPtr<Interface> as;
    if (SUCCEEDED(object->QueryInterface(IidOf<Interface>, as.putVoid())))
        targets.push_back({&DescriptorOf<Interface>(), static_cast<Interface*>(as.get()),
                           ComPtr<IUnknown>(object)});
}

ComPtr<IUnknown> engineFor(std::u16string_view name) {
    EngineInfoObject info(EngineVersions(name).front());
    ComPtr<IDispatch> made;
    info.CreateEngine(made.put());
    return made.query<IUnknown>();
}

std::vector<Target> targetsFor(const std::vector<ComPtr<IUnknown>>& objects) {
    std::vector<Target> targets;
    for (const auto& object : objects) {
        IUnknown* o = object.get();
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

// The objects a call may be given, the caller's callbacks among them.
struct Pool {
    std::vector<ComPtr<IUnknown>> objects;
    ComPtr<RecordingCallbacks> callbacks;
};

void fillArgument(Input& in, Pool& pool, VARIANT& v, std::vector<ComVariant>& referenced) {
    switch (in.byte() % 8) {
    case 0:
        v.vt = VT_I4;
        v.lVal = in.number();
        break;
    case 1:
        v.vt = VT_I4;
        v.lVal = in.byte() % 8;
        break;
    case 2:
    case 3:
        v.vt = VT_BSTR;
        v.bstrVal = ComBstr(in.text()).detach();
        break;
    case 4: {
        v.vt = VT_DISPATCH;
        size_t which = in.byte() % (pool.objects.size() + 2);
        IDispatch* object = nullptr;
        if (which < pool.objects.size())
            pool.objects[which]->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&object));
        else if (which == pool.objects.size())
            object = static_cast<ITranslationSource*>(pool.callbacks.get()), object->AddRef();
        v.pdispVal = object;
        break;
    }
    case 5: {
        // A reference the callee may write through.
        referenced.emplace_back();
        VARIANT& target = *referenced.back().put();
        target.vt = VT_EMPTY;
        v.vt = VT_BYREF | VT_VARIANT;
        v.pvarVal = &target;
        break;
    }
    case 6:
        v.vt = VT_BOOL;
        v.boolVal = in.byte() & 1 ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    default:
        v.vt = VT_EMPTY;
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Translations call back before StartTranslation returns.
    setenv("QN_STANDIN_PROFILE", "synchronous", 1);
    Input in(data, size);
    Pool pool;
    pool.callbacks = MakeComObject<RecordingCallbacks>(in.text(), 1 + in.byte() % 16);
    auto options = MakeComObject<EngineOptionsObject>(u"builtin://EnglishJapanese.SD");
    pool.objects = {
        engineFor(u"EnglishJapanese Standard"),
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
    std::vector<Target> targets = targetsFor(pool.objects);
    FuzzCheck(!targets.empty(), "the objects answer their interfaces");
    for (int calls = 0; calls < 8 && !in.empty(); ++calls) {
        const Target& target = targets[in.byte() % targets.size()];
        DISPID dispId = DISPID(int8_t(in.byte()));
        WORD flags = WORD(1u << (in.byte() % 4));
        UINT count = in.byte() % 7;
        std::vector<ComVariant> arguments(count);
        std::vector<ComVariant> referenced;
        referenced.reserve(count);
        for (auto& argument : arguments)
            fillArgument(in, pool, *argument.put(), referenced);
        std::vector<VARIANT> raw;
        for (auto& argument : arguments)
            raw.push_back(static_cast<VARIANT&>(argument));
        DISPPARAMS params{raw.data(), nullptr, count, 0};
        ComVariant result;
        EXCEPINFO excepInfo{};
        UINT argError = 0;
        DispatchInvoke(*target.descriptor, target.pointer, dispId, flags, &params, result.put(),
                       &excepInfo, &argError);
        SysFreeString(excepInfo.bstrSource);
        SysFreeString(excepInfo.bstrDescription);
        SysFreeString(excepInfo.bstrHelpFile);
    }
    return 0;
}
