// Dictionary look-up: the dictionary browser, the look-up XML and the
// questions around it.

#include "addinhelper/lookupxml.h"
#include "addinhelper/optionsdictionaries.h"
#include "addinhelper/variantstrings.h"
#include "addinhelper/xlatehelper.h"
#include "framework/appletlaunch.h"
#include "framework/messagepump.h"
#include "platform/com/combstr.h"
#include "platform/com/errorinfo.h"
#include "platform/com/hresultexception.h"

#include <array>
#include <memory>

// One dictionary look-up while it runs: its event and the hits so far.
struct LookupRun {
    // LookupResult sets this when the dictionary reports the end or a hit cannot be read;
    // RunDictionaryLookup waits on it.
    ScopedHandle event;
    // This decides whether source inflections are collected for a hit. It stays empty when the
    // pair's name cannot be read, and then none are.
    std::u16string enginePair;
    std::vector<LookupEntry> hits;
};

namespace {

constexpr char16_t kDictionaryBrowserProgId[] = u"QnDictBrowserLight.Application";
constexpr std::u16string_view kAnyInflection = u"Match Any Inflection";
constexpr std::u16string_view kBuiltinPrefix = u"builtin://";

// The order matters: SrcInflections gets one string per name, in this sequence, so a verb fills
// five places and a noun two.
constexpr std::array<std::u16string_view, 5> kVerbInflections{
    u"Infinitive", u"Past", u"Past Participle", u"3rd Person", u"Present Participle"};
constexpr std::array<std::u16string_view, 2> kNounInflections{u"Singular", u"Plural"};

// The getter is passed as a member pointer so that one helper serves all the plain text fields. A
// failed getter throws, which ends the reading of the whole hit.
std::u16string textOf(IDictionaryLookupResultEntry& hit,
                      HRESULT (IDictionaryLookupResultEntry::*getter)(BSTR*)) {
    ComBstr text;
    ThrowIfFailed((hit.*getter)(text.put()));
    return text.str();
}

std::vector<std::u16string> valuesOf(IDictionaryLookupResultEntry& hit,
                                     HRESULT (IDictionaryLookupResultEntry::*getter)(BSTR,
                                                                                     VARIANT*),
                                     std::u16string_view inflection) {
    ComVariant values;
    // The inflection's name is the getter's input and selects which forms come back as a list of
    // strings.
    ThrowIfFailed((hit.*getter)(ComBstr(inflection).get(), values.put()));
    return VariantToStringList(values);
}

// The engine's look-up object over `options`; null when it offers none.
ComPtr<IDictionaryLookup> lookupObject(ITranslationEngine3& engine, IDispatch* options) {
    // Dictionary browsing is an optional interface of the engine, so its absence is an ordinary
    // answer and gives null.
    auto browsing = ComPtr<ITranslationEngine3>(&engine).query<IDictionaryBrowsing>();
    if (!browsing)
        return nullptr;
    ComPtr<IDispatch> lookup;
    if (FAILED(browsing->CreateDictionaryLookup(options, lookup.put())) || !lookup)
        return nullptr;
    return lookup.query<IDictionaryLookup>();
}

// The look-ups work on options from CreatePreferences, whereas GetUserDictionaries reads those
// from GetPreferences. Callers must test for null.
ComPtr<IDispatch> currentOptions(ITranslationEngine3& engine) {
    ComPtr<IDispatch> options;
    if (FAILED(engine.CreatePreferences(options.put())))
        return nullptr;
    return options;
}

HRESULT putStringArray(const std::vector<std::u16string>& texts, VARIANT* out) {
    return HResultOfCall([&] { MakeVariantStringArray(texts).detach(out); });
}

// An item without the result interface gives a blank entry, not an error; a getter that fails on a
// real hit throws to LookupResult.
LookupEntry LookupEntryFromResult(IDispatch* item, std::u16string_view enginePair) {
    LookupEntry entry;
    auto hit = ComPtr<IDispatch>(item).query<IDictionaryLookupResultEntry>();
    if (!hit)
        return entry;
    entry.POS = textOf(*hit, &IDictionaryLookupResultEntry::GetPartOfSpeech);
    entry.SubPOS = textOf(*hit, &IDictionaryLookupResultEntry::GetText3);
    const auto sources =
        valuesOf(*hit, &IDictionaryLookupResultEntry::GetSourceValues, kAnyInflection);
    if (!sources.empty())
        entry.Source = sources.front();
    // Source inflections are gathered for these two pairs alone, and only for verbs and nouns.
    // Several forms under one name are joined with commas into one string.
    if (enginePair == u"English to Japanese" || enginePair == u"English to Spanish") {
        auto add = [&](const auto& names) {
            for (std::u16string_view name : names)
                entry.SrcInflections.push_back(JoinWithComma(
                    valuesOf(*hit, &IDictionaryLookupResultEntry::GetSourceValues, name)));
        };
        if (entry.POS == u"Verb")
            add(kVerbInflections);
        else if (entry.POS == u"Noun")
            add(kNounInflections);
    }
    // All translations are kept in the order the dictionary gives them, and the first also becomes
    // the entry's Target.
    entry.TrgInflections =
        valuesOf(*hit, &IDictionaryLookupResultEntry::GetTranslationValues, kAnyInflection);
    if (!entry.TrgInflections.empty())
        entry.Target = entry.TrgInflections.front();
    entry.DictPath = textOf(*hit, &IDictionaryLookupResultEntry::GetDictionaryName);
    return entry;
}

} // namespace

void XlateHelper::CreateDictionaryBrowser() {
    // The browser is started on first use and kept until ReleaseEngine drops it. It may still be
    // null afterwards, which the caller has to test.
    if (!dictionaryBrowser_)
        dictionaryBrowser_ = CreateApplet(kDictionaryBrowserProgId);
}

HRESULT XlateHelper::LookupString(BSTR text, LONG parentWindow, LONG* supported) {
    return LookupStringEx(text, parentWindow, nullptr, supported);
}

HRESULT XlateHelper::LookupStringEx(BSTR text, LONG, BSTR, LONG* supported) {
    // The flag is set before the engine is looked at, so it reads 1 even when the call then
    // returns S_FALSE for want of an engine.
    if (supported)
        *supported = 1;
    if (!engine_)
        return S_FALSE;
    CreateDictionaryBrowser();
    if (!dictionaryBrowser_) {
        SetThreadErrorInfo(GUID_NULL, kXlateHelperVersionedProgId,
                           u"辞書ブラウザを起動できませんでした。");
        return REGDB_E_CLASSNOTREG;
    }
    // Commanding the browser may let other calls in, and ReleaseEngine would then clear the
    // member; this reference keeps the browser alive until the command returns.
    const ComPtr<IDravoAppletInterface> browser = dictionaryBrowser_;
    try {
        const ComBstr pair(CurrentEnginePair());
        CommandApplet(*browser, 0, text, pair.get());
    } catch (...) {
        // The browser shows what it can; the caller learns nothing more.
    }
    return S_OK;
}

HRESULT XlateHelper::IsLookupAvailable(LONG* available) {
    if (!available)
        return E_POINTER;
    *available = engine_ && engine_.query<IDictionaryBrowsing>() ? 1 : 0;
    return S_OK;
}

HRESULT XlateHelper::IsLookupAvailableInProduct(LONG* available) {
    if (!available)
        return E_POINTER;
    *available = 0;
    return S_OK;
}

HRESULT XlateHelper::GetLookupMode(VARIANT* modes) {
    if (!modes)
        return E_POINTER;
    VariantInit(modes);
    std::vector<std::u16string> names;
    // The engine is held locally for the length of the questions. No engine, no look-up object and
    // a failed call all give the caller an empty array.
    if (const ComPtr<ITranslationEngine3> engine = engine_) {
        try {
            ComPtr<IDispatch> options = currentOptions(*engine);
            if (!options)
                throw HResultException(E_FAIL);
            if (ComPtr<IDictionaryLookup> lookup = lookupObject(*engine, options.get())) {
                ComVariant list;
                ThrowIfFailed(lookup->GetLookupModes(list.put()));
                names = VariantToStringList(list);
            }
        } catch (...) {
            names.clear();
        }
    }
    return putStringArray(names, modes);
}

HRESULT XlateHelper::GetUserDictionaries(VARIANT* dictionaries) {
    if (!dictionaries)
        return E_POINTER;
    VariantInit(dictionaries);
    std::vector<std::u16string> names;
    const TranslationEngineInfoPtr description = EngineDescription();
    if (const ComPtr<ITranslationEngine3> engine = engine_; engine && !description.IsNull()) {
        try {
            ComPtr<IDispatch> options;
            ThrowIfFailed(engine->GetPreferences(options.put()));
            // The inner try keeps a configuration failure from ending the whole call: the list is
            // then read from the options as they are. The options are not handed back to the
            // engine here, unlike in SetEnginePair.
            try {
                ApplyStoredEngineConfiguration(options.get(), description.GetIDA());
            } catch (...) {
            }
            names = OptionsDictionaries(options.get()).UserDictionaryList();
        } catch (...) {
            names.clear();
        }
    }
    return putStringArray(names, dictionaries);
}

HRESULT XlateHelper::UDEdit(BSTR, BSTR, LONG, BSTR, LONG* supported) {
    if (supported)
        *supported = 0;
    return S_OK;
}

DictionaryKinds XlateHelper::DictionaryKindsOf(IDispatch* options) const {
    // The three tests returned from here outlive this method, so they share ownership of one
    // OptionsDictionaries through the pointer each of them copies.
    auto dictionaries = std::make_shared<OptionsDictionaries>(options);
    auto asking = [dictionaries](bool (OptionsDictionaries::*test)(std::u16string_view) const) {
        return [dictionaries, test](std::u16string_view path) {
            // A test that throws counts as a plain no, so one unreadable dictionary cannot spoil
            // the writing of the XML.
            try {
                return ((*dictionaries).*test)(path);
            } catch (...) {
                return false;
            }
        };
    };
    DictionaryKinds kinds{asking(&OptionsDictionaries::IsSystemDictionary),
                          asking(&OptionsDictionaries::IsUserDictionary),
                          asking(&OptionsDictionaries::IsTechnicalDictionary),
                          {}};
    for (const std::u16string& name : dictionaries->ReadDictionaryList())
        if (name.starts_with(kBuiltinPrefix))
            kinds.builtinNames.push_back(name.substr(kBuiltinPrefix.size()));
    return kinds;
}

HRESULT XlateHelper::LookupXML(BSTR in, BSTR matchText, BSTR mode, BSTR lookupPos, BSTR* result) {
    if (!result)
        return E_POINTER;
    *result = nullptr;
    // The old hits go first, so every early exit below leaves LookupResults empty and not with the
    // hits of a previous look-up.
    lookupResults_.clear();
    // Look-ups that could not be carried out end here with an empty string and S_FALSE. One that
    // ran but found nothing also gives an empty string, but with S_OK.
    auto empty = [&] {
        *result = ComBstr(std::u16string_view()).detach();
        return S_FALSE;
    };
    const ComPtr<ITranslationEngine3> engine = engine_;
    if (!engine)
        return empty();
    ComPtr<IDispatch> options = currentOptions(*engine);
    if (!options || !options.query<IEngineOptions2>())
        return empty();
    try {
        const DictionaryKinds kinds = DictionaryKindsOf(options.get());
        LookupRun run;
        // A pair name that cannot be read does not stop the look-up; only the source inflections
        // are lost.
        try {
            run.enginePair = CurrentEnginePair();
        } catch (...) {
        }
        if (FAILED(RunDictionaryLookup(options.get(), in, matchText, mode, lookupPos, run)))
            return empty();
        // The hits are collected in the run and copied over only after success, so a look-up that
        // fails or times out leaves no partial results.
        lookupResults_ = run.hits;
        *result = ComBstr(lookupResults_.empty() ? std::u16string()
                                                 : WriteLookupXml(lookupResults_, kinds))
                      .detach();
        return S_OK;
    } catch (...) {
        return empty();
    }
}

HRESULT XlateHelper::RunDictionaryLookup(IDispatch* options, BSTR in, BSTR matchText, BSTR mode,
                                         BSTR lookupPos, LookupRun& run) {
    ComPtr<IDictionaryLookup> lookup = lookupObject(*engine_, options);
    if (!lookup)
        return E_NOINTERFACE;
    // The event is auto-reset and starts unset. If the dictionary reports its end while Lookup is
    // still running, the event stays set and the wait below returns at once.
    run.event.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (!run.event)
        return E_OUTOFMEMORY;
    // A look-up started while this one waits hears its own hits, and this
    // one's run is back in place when it ends.
    LookupRun* outer = std::exchange(currentLookup_, &run);
    auto text = [](BSTR value) { return ComBstr(ComBstr(value).view()); };
    // Hits may arrive before Lookup returns, which is why currentLookup_ is set beforehand. If
    // look-up B starts while A waits, B's `outer` is A's run, and A's run is current again once B
    // ends.
    HRESULT hr = lookup->Lookup(text(in).get(), text(matchText).get(), text(mode).get(),
                                text(lookupPos).get(),
                                static_cast<IDictionaryBrowsingLookupResultCallback*>(this));
    // Nothing is waited for when Lookup itself fails. A wait that ends in any way other than the
    // event being set turns the result into E_ABORT.
    if (SUCCEEDED(hr) &&
        WaitWithMessagePump(run.event.get(), WaitBound(EngineSilenceLimit())) != PumpEnd::Done)
        hr = E_ABORT;
    // This must happen on failure too: the run belongs to the caller's stack frame, and a pointer
    // left here would dangle once that frame ends.
    currentLookup_ = outer;
    return hr;
}

HRESULT XlateHelper::LookupResult(IDispatch* nextItem) {
    // Without a current run there is nobody to take a hit, so an item that comes late is refused
    // with E_ABORT, while a late end mark is accepted.
    LookupRun* run = currentLookup_;
    if (!run)
        return nextItem ? E_ABORT : S_OK;
    // A null item is the dictionary's mark for the end of the hits, and it wakes the waiting
    // look-up.
    if (!nextItem) {
        SetEvent(run->event.get());
        return S_OK;
    }
    // No exception may pass through this COM callback. After a failure the wait still ends
    // normally, so LookupXML returns the hits gathered up to then as a success.
    try {
        run->hits.push_back(LookupEntryFromResult(nextItem, run->enginePair));
        return S_OK;
    } catch (...) {
        // The hits so far stay; the dictionary sends no more.
        SetEvent(run->event.get());
        return E_ABORT;
    }
}
