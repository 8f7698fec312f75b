#include "platform/browser/host/eventconnection.h"

#include "platform/com/variant.h"

#include <algorithm>

HRESULT EventConnection::Advise(IUnknown* sink, DWORD* cookie) {
    if (!sink || !cookie)
        return E_POINTER;
    *cookie = 0;
    ComPtr<IDispatch> events;
    if (FAILED(sink->QueryInterface(IID_IDispatch, events.putVoid())) || !events)
        return CONNECT_E_CANNOTCONNECT;
    *cookie = nextCookie_++;
    sinks_[*cookie] = events;
    return S_OK;
}

HRESULT EventConnection::Unadvise(DWORD cookie) {
    return sinks_.erase(cookie) ? S_OK : CONNECT_E_NOCONNECTION;
}

void EventConnection::Fire(DISPID event, std::vector<VARIANT> arguments) {
    // Invoke takes its arguments last first.
    std::reverse(arguments.begin(), arguments.end());
    DISPPARAMS params{arguments.data(), nullptr, UINT(arguments.size()), 0};
    // A sink may unadvise (or advise another) while it is told.
    std::map<DWORD, ComPtr<IDispatch>> sinks = sinks_;
    for (auto& [cookie, sink] : sinks) {
        if (!sinks_.count(cookie))
            continue;
        VARIANT result;
        VariantInit(&result);
        sink->Invoke(event, GUID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
        VariantClear(&result);
    }
}

void EventConnection::DisconnectAll() {
    // A sink let go here may unadvise itself: the list is empty by then.
    std::map<DWORD, ComPtr<IDispatch>> sinks = std::move(sinks_);
    sinks_.clear();
}
