/*
 * Implements error objects and the per-thread slot that hands them from a failing callee to its
 * caller. An object is filled through ICreateErrorInfo and read through IErrorInfo, both on the
 * same instance. SetThreadErrorInfo does the whole sequence: create, fill, query for the reading
 * interface, store. GetErrorInfo then moves the object out of the slot.
 */
#include "platform/com/errorinfo.h"

#include "platform/com/combstr.h"
#include "platform/com/comobject.h"

#include <mutex>

namespace {

class ErrorInfo : public ComObject<IErrorInfo, ICreateErrorInfo> {
public:
    HRESULT GetGUID(GUID* guid) override {
        if (!guid)
            return E_INVALIDARG;
        std::lock_guard lock(mutex_);
        *guid = guid_;
        return S_OK;
    }
    HRESULT GetSource(BSTR* source) override { return get(source_, source); }
    HRESULT GetDescription(BSTR* description) override { return get(description_, description); }
    HRESULT GetHelpFile(BSTR* helpFile) override { return get(helpFile_, helpFile); }
    HRESULT GetHelpContext(DWORD* helpContext) override {
        if (!helpContext)
            return E_INVALIDARG;
        std::lock_guard lock(mutex_);
        *helpContext = helpContext_;
        return S_OK;
    }

    HRESULT SetGUID(REFGUID guid) override {
        std::lock_guard lock(mutex_);
        guid_ = guid;
        return S_OK;
    }
    HRESULT SetSource(LPOLESTR source) override { return set(source_, source); }
    HRESULT SetDescription(LPOLESTR description) override { return set(description_, description); }
    HRESULT SetHelpFile(LPOLESTR helpFile) override { return set(helpFile_, helpFile); }
    HRESULT SetHelpContext(DWORD helpContext) override {
        std::lock_guard lock(mutex_);
        helpContext_ = helpContext;
        return S_OK;
    }

private:
    HRESULT get(const ComBstr& field, BSTR* out) {
        if (!out)
            return E_INVALIDARG;
        std::lock_guard lock(mutex_);
        *out = field.copy();
        // A null copy means lack of memory only if the field held text; an unset field is a
        // success.
        return field.isNull() || *out ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT set(ComBstr& field, LPOLESTR text) {
        // Copied before the lock is taken and the field touched, so running out of memory keeps
        // the old text. Null text gives a null copy and thus unsets the field.
        BSTR copy = SysAllocString(text);
        if (text && !copy)
            return E_OUTOFMEMORY;
        std::lock_guard lock(mutex_);
        field.attach(copy);
        return S_OK;
    }

    // Guards the fields below, since references to one object may be used on several threads. It
    // is not recursive: get and set lock it themselves and must not be called with it held.
    std::mutex mutex_;
    GUID guid_ = GUID_NULL;
    ComBstr source_;
    ComBstr description_;
    ComBstr helpFile_;
    DWORD helpContext_ = 0;
};

// Each thread gets its own slot, empty at first; what it still holds is released when the thread
// ends.
ComPtr<IErrorInfo>& threadErrorInfo() {
    thread_local ComPtr<IErrorInfo> errorInfo;
    return errorInfo;
}

} // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** errorInfo) {
    if (!errorInfo)
        return E_INVALIDARG;
    ComPtr<ICreateErrorInfo> created(new (std::nothrow) ErrorInfo);
    if (!created) {
        *errorInfo = nullptr;
        return E_OUTOFMEMORY;
    }
    *errorInfo = created.detach();
    return S_OK;
}

HRESULT SetErrorInfo(ULONG /*reserved*/, IErrorInfo* errorInfo) {
    threadErrorInfo() = errorInfo;
    return S_OK;
}

HRESULT GetErrorInfo(ULONG /*reserved*/, IErrorInfo** errorInfo) {
    if (!errorInfo)
        return E_INVALIDARG;
    *errorInfo = threadErrorInfo().detach();
    return *errorInfo ? S_OK : S_FALSE;
}

HRESULT SetThreadErrorInfo(REFGUID guid, std::u16string_view source,
                           std::u16string_view description) {
    ComPtr<ICreateErrorInfo> created;
    HRESULT hr = CreateErrorInfo(created.put());
    if (FAILED(hr))
        return hr;
    // The setters read up to a NUL, which a string_view need not have, so the texts are first
    // copied into BSTRs.
    ComBstr sourceText(source);
    ComBstr descriptionText(description);
    created->SetGUID(guid);
    created->SetSource(sourceText.get());
    created->SetDescription(descriptionText.get());
    ComPtr<IErrorInfo> errorInfo = created.query<IErrorInfo>();
    return SetErrorInfo(0, errorInfo.get());
}
