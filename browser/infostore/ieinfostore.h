#pragma once
// The information store object (IEInfoServer): one record per cookie, made
// on the cookie's first use from the defaults, which every put of a pair,
// a language or a view type updates and which alone outlive the process
// (saved as the registry value "Information", informationvalue.h).

#include "browser/infostore/ieinforecord.h"
#include "framework/ieinfoserver.h"
#include "platform/com/dispatchof.h"
#include "platform/com/errorinfo.h"
#include "platform/com/persist.h"
#include "platform/engine/translationenginelocator.h"

#include <mutex>
#include <vector>

class IEInfoStore : public DispatchObjectOf<IIEInfoServer2, IPersistStreamInit, ISupportErrorInfo> {
public:
    // Starts with empty defaults; the server loads them (LoadStoreDefaults).
    IEInfoStore();

    HRESULT get_CurrentEnginePair(LONG cookie, BSTR* pair) override;
    HRESULT put_CurrentEnginePair(LONG cookie, BSTR pair) override;
    HRESULT get_CurrentSourceLanguage(LONG cookie, BSTR* language) override;
    HRESULT put_CurrentSourceLanguage(LONG cookie, BSTR language) override;
    HRESULT get_CurrentTargetLanguage(LONG cookie, BSTR* language) override;
    HRESULT put_CurrentTargetLanguage(LONG cookie, BSTR language) override;
    HRESULT get_AutomaticTranslation(LONG cookie, LONG* on) override;
    HRESULT put_AutomaticTranslation(LONG cookie, LONG on) override;
    HRESULT get_AssumeSourceLanguage(LONG cookie, LONG* on) override;
    HRESULT put_AssumeSourceLanguage(LONG cookie, LONG on) override;
    HRESULT get_AssumedEnginePair(LONG cookie, BSTR* pair) override;
    HRESULT put_AssumedEnginePair(LONG cookie, BSTR pair) override;
    HRESULT IsValidCurrentEnginePair(LONG cookie, LONG* valid) override;
    HRESULT get_CurrentViewType(LONG cookie, LONG* viewType) override;
    HRESULT put_CurrentViewType(LONG cookie, LONG viewType) override;
    HRESULT IsCrossEnginePair(LONG cookie, LONG* cross) override;
    HRESULT get_PropertyString(LONG cookie, BSTR name, BSTR* value) override;
    HRESULT put_PropertyString(LONG cookie, BSTR name, BSTR value) override;
    HRESULT RemoveRecord(LONG cookie) override;

    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT IsDirty() override;
    HRESULT Load(IStream* stream) override;
    HRESULT Save(IStream* stream, BOOL clearDirty) override;
    HRESULT GetSizeMax(ULONGLONG* size) override;
    HRESULT InitNew() override;

    HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;

    // Releases the engine locator (at the end of the server).
    void ReleaseLocator();

private:
    IEInfoRecord& findOrAddRecord(LONG cookie);
    // The locator's pair names; empty when it cannot be had or fails.
    std::vector<std::u16string> pairNames(LONG flag);
    // Whether the cookie's pair is among the locator's names of that flag,
    // and whether it names none.
    struct PairListing {
        bool listed;
        bool empty;
    };
    PairListing listing(LONG cookie, LONG flag);
    // The defaults from the engine's usable pairs ("English to Japanese"
    // when it offers it, else its first); false when it offers none.
    bool takeEngineDefaults(const std::vector<std::u16string>& usable);
    std::u16string pairOf(LONG cookie);
    HRESULT getLanguage(LONG cookie, std::u16string IEInfoRecord::*language, BSTR* out);
    // Sets the default language and then the record's.
    HRESULT putLanguage(LONG cookie, std::u16string IEInfoRecord::*language,
                        std::u16string& defaultLanguage, BSTR text);

    std::recursive_mutex lock_;
    std::u16string defaultSource_;
    std::u16string defaultTarget_;
    LONG defaultViewType_ = 1;
    std::vector<IEInfoRecord> records_;
    ComPtr<ITranslationEngineLocator> locator_;
    bool dirty_ = false;
};

// A pair text split at its first " to "; false (and nothing set) without one.
bool SplitEnginePair(std::u16string_view pair, std::u16string& source, std::u16string& target);
