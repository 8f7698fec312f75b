#pragma once
// The stand-in's options object: a map of named string options, saved and
// loaded through IPersistStream.

#include "platform/com/persist.h"
#include "platform/engine/engineoptions.h"
#include "platform/engine/standin/optionreading.h"
#include "platform/engine/standin/standinobject.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class EngineOptionsObject : public StandInObject<IEngineOptions2, IPersistStream> {
public:
    // Options of an engine whose system dictionary is `systemDictionary`.
    explicit EngineOptionsObject(std::u16string systemDictionary);

    HRESULT QueryInterface(REFIID riid, void** object) override;

    HRESULT GetOption(BSTR name, BSTR* value) override;
    HRESULT SetOption(BSTR name, BSTR value) override;
    HRESULT GetChangeCount(LONG* stamp) override;
    HRESULT CopyOptionsFrom(IDispatch* options) override;
    HRESULT SetErrorSink(IDispatch* alerter) override;
    HRESULT CheckUserDictionary(BSTR name, LONG reserved) override;
    HRESULT IsSystemDictionary(BSTR path, LONG* answer) override;
    HRESULT IsTechnicalDictionary(BSTR path, LONG* answer) override;
    HRESULT IsUserDictionary(BSTR path, LONG* answer) override;

    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT IsDirty() override;
    HRESULT Load(IStream* stream) override;
    HRESULT Save(IStream* stream, BOOL clearDirty) override;
    HRESULT GetSizeMax(ULONGLONG* size) override;

    std::map<std::u16string, std::u16string> values() const;

private:
    void replace(std::map<std::u16string, std::u16string> values);

    mutable std::mutex lock_;
    std::map<std::u16string, std::u16string> values_;
    // Read without the lock: every translation's start asks for it.
    std::atomic<LONG> changes_{0};
    bool dirty_ = false;
    bool offersNewest_;
    ComPtr<IDispatch> errorSink_;
};

// Option names the stand-in knows besides "Dictionary_<n>".
bool IsKnownOptionName(std::u16string_view name);
