// The object, its engine and engine pair, and the browser information store.

#include "addinhelper/xlatehelper.h"

#include "addinhelper/assistlanguage.h"
#include "addinhelper/helpererror.h"
#include "addinhelper/optionsdictionaries.h"
#include "addinhelper/preferencesdonenotifier.h"
#include "addinhelper/xlatehelperjob.h"
#include "engine/engineconfiguration.h"
#include "engine/enginelookup.h"
#include "framework/ieinfoserver.h"
#include "platform/com/combstr.h"
#include "platform/com/comvariant.h"
#include "platform/com/hresultexception.h"
#include "platform/win/codepage.h"

namespace {

// The browser information store's interface is called late bound: its
// CurrentEnginePair property (dispatch id 1) takes the window cookie.
constexpr DISPID kCurrentEnginePair = 1;

// The engine lookup takes narrow text, so the pair's name is converted in the system's ANSI code
// page.
std::string ansiText(std::u16string_view text) {
    std::string narrow;
    WideToMultiByteString(CP_ACP, 0, text, narrow);
    return narrow;
}

} // namespace

// Every exception ends as the null pair, so callers need to test IsNull only and cannot tell an
// unknown pair from a failed lookup.
TranslationEngineInfoPtr FindEngineDescription(std::u16string_view pair) {
    try {
        return ResolveEngineForPair(ansiText(pair));
    } catch (...) {
        return {};
    }
}

void ApplyStoredEngineConfiguration(IDispatch* options, const std::string& engineName) {
    // Loading comes first because pruning works on the dictionary list in the options. Exceptions
    // from either step reach the caller, and both callers go on without the configuration.
    LoadEngineConfiguration(options, engineName);
    OptionsDictionaries(options).PruneDictionaryList();
}

XlateHelper::XlateHelper() {
    SettleAssistUILanguage();
}

XlateHelper::~XlateHelper() {
    // Translation is stopped while the engine is still held, and only then is the engine let go.
    // The last step clears the thread's error object.
    StopTranslate();
    ReleaseEngine();
    SetErrorInfo(0, nullptr);
}

HRESULT XlateHelper::InterfaceSupportsErrorInfo(REFIID riid) {
    return SupportsErrorInfoFor<IXlateHelper, IXlateHelper2, IXlateHelper3, IXlateHelper4,
                                IXlateHelper5, IXlateHelper6>(riid);
}

void XlateHelper::ReleaseEngine() {
    engine_ = nullptr;
    dictionaryBrowser_ = nullptr;
    if (optionsEditor_) {
        // A modeless edit still open ends here: its notifier reaches nobody now.
        EndModelessEdit();
        // notifier_ is a plain pointer that holds no reference, so it is used for the last time
        // before notifierDispatch_ is released, and both are cleared together.
        if (notifier_)
            notifier_->Detach();
        notifierDispatch_ = nullptr;
        notifier_ = nullptr;
        optionsEditor_ = nullptr;
    }
}

TranslationEngineInfoPtr XlateHelper::EngineDescription() const {
    if (!engine_)
        return {};
    ComPtr<IDispatch> description;
    if (FAILED(engine_->GetEngineInfo(description.put())) || !description)
        return {};
    TranslationEngineInfoPtr info(description.get());
    // The object may lack the interface the wrapper needs. That too is reported as the null pair,
    // so one IsNull test covers every case.
    return info.GetInterface() ? info : TranslationEngineInfoPtr();
}

HRESULT XlateHelper::SetEnginePair(BSTR pairText) {
    const std::u16string pair(ComBstr(pairText).view());
    if (engine_) {
        // The engine in place is kept only when its own description names the same pair. A missing
        // description, or a name that cannot be read, counts as a different pair.
        const TranslationEngineInfoPtr held = EngineDescription();
        bool samePair = false;
        try {
            samePair = !held.IsNull() && held.GetLanguagePairName() == pair;
        } catch (...) {
        }
        if (!samePair)
            ReleaseEngine();
    }
    const TranslationEngineInfoPtr description = FindEngineDescription(pair);
    if (description.IsNull()) {
        // No engine is held afterwards, and the caller is told why.
        ReleaseEngine();
        return ReportHelperError(kUnknownEnginePair, TYPE_E_ELEMENTNOTFOUND);
    }
    // An engine still held here already serves this pair. It is not created again, but its stored
    // configuration is applied once more below.
    if (!engine_) {
        // E_FAIL stands when creation gives no object or throws something other than an
        // HResultException; otherwise the error reported is that of the failed step.
        HRESULT failure = E_FAIL;
        try {
            ComPtr<IDispatch> created = description.CreateEngine();
            if (created)
                failure = created.queryInterface(engine_);
        } catch (const HResultException& e) {
            failure = e.hr();
        } catch (...) {
        }
        if (!engine_)
            return ReportHelperError(kEngineStartFailed, failure);
    }
    // The options are fetched, changed and then handed back with SetPreferences. If a step throws,
    // the hand-back is skipped and the call still succeeds.
    try {
        ComPtr<IDispatch> options;
        ThrowIfFailed(engine_->GetPreferences(options.put()));
        ApplyStoredEngineConfiguration(options.get(), description.GetIDA());
        ThrowIfFailed(engine_->SetPreferences(options.get()));
    } catch (...) {
        // A configuration that cannot be applied leaves the engine usable.
    }
    return S_OK;
}

HRESULT XlateHelper::SetCurrentEngine(IDispatch* engine) {
    // An object without ITranslationEngine3 gives a null pointer here, which then replaces the
    // engine held.
    ComPtr<ITranslationEngine3> given = ComPtr<IDispatch>(engine).query<ITranslationEngine3>();
    // Setting the same engine again changes nothing, so its dictionary browser and an open options
    // editor survive.
    if (given != engine_) {
        ReleaseEngine();
        engine_ = std::move(given);
    }
    return S_OK;
}

HRESULT XlateHelper::GetCurrentEngine(IDispatch** engine) {
    if (!engine)
        return E_POINTER;
    *engine = nullptr;
    // The caller gets a reference of its own and must release it. Without an engine the answer is
    // null with S_OK.
    if (engine_) {
        *engine = engine_.get();
        (*engine)->AddRef();
    }
    return S_OK;
}

// Failures are thrown instead of giving an empty name, so each caller decides:
// GetCurrentEnginePair reports them, while the look-up goes on without a name.
std::u16string XlateHelper::CurrentEnginePair() const {
    if (!engine_)
        throw HResultException(S_OK);
    ComPtr<IDispatch> description;
    ThrowIfFailed(engine_->GetEngineInfo(description.put()));
    if (!description)
        throw HResultException(E_OUTOFMEMORY);
    return TranslationEngineInfoPtr(description.get()).GetLanguagePairName();
}

HRESULT XlateHelper::GetCurrentEnginePair(BSTR* pair) {
    if (!pair)
        return E_POINTER;
    *pair = nullptr;
    if (!engine_)
        return ReportHelperError(kNoEngineSet);
    try {
        *pair = ComBstr(CurrentEnginePair()).detach();
        return S_OK;
    } catch (const HResultException& e) {
        return ReportHelperError(kEnginePairFailed, e.hr());
    } catch (...) {
        return ReportHelperError(kEnginePairFailed);
    }
}

// This only asks for a description. No engine is created and the current one is not touched.
HRESULT XlateHelper::IsEngineAvailable(BSTR pair, LONG* available) {
    if (!available)
        return E_POINTER;
    *available = FindEngineDescription(ComBstr(pair).view()).IsNull() ? 0 : 1;
    return S_OK;
}

HRESULT XlateHelper::GetEngineName(BSTR pair, BSTR* name) {
    if (!name)
        return E_POINTER;
    const std::u16string pairText(ComBstr(pair).view());
    // The pair's own text is the fallback, returned when no engine is known for it or its ID
    // cannot be read.
    std::u16string found = pairText;
    try {
        const TranslationEngineInfoPtr description = FindEngineDescription(pairText);
        if (!description.IsNull())
            found = description.GetID();
    } catch (...) {
        found = pairText;
    }
    *name = ComBstr(found).detach();
    return S_OK;
}

// Whatever goes wrong on the way, the caller gets an empty string and S_OK; only a null `pair` is
// an error.
HRESULT XlateHelper::GetIEEnginePair(IDispatch* infoStore, LONG cookie, BSTR* pair) {
    if (!pair)
        return E_POINTER;
    *pair = nullptr;
    std::u16string answer;
    ComPtr<IDispatch> store;
    // The store must answer for the IIEInfoServer interface, but the pointer is then used through
    // Invoke alone.
    if (infoStore && SUCCEEDED(infoStore->QueryInterface(IidOf<IIEInfoServer>, store.putVoid())) &&
        store) {
        ComVariant argument{cookie};
        ComVariant result;
        // One positional argument, the cookie, and no named ones.
        DISPPARAMS parameters{&argument, nullptr, 1, 0};
        if (SUCCEEDED(store->Invoke(kCurrentEnginePair, GUID_NULL, LOCALE_USER_DEFAULT,
                                    DISPATCH_PROPERTYGET, &parameters, &result, nullptr,
                                    nullptr)) &&
            SUCCEEDED(result.changeType(VT_BSTR)))
            answer = result.text();
    }
    *pair = ComBstr(answer).detach();
    return S_OK;
}
