#pragma once
// The connection point of a browser's events: sinks advise their IDispatch
// and receive each event through Invoke.

#include "platform/browser/connectionpoints.h"
#include "platform/com/comobject.h"
#include "platform/com/dispatch.h"

#include <map>
#include <vector>

class EventConnection : public ComObject<IConnectionPoint> {
public:
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override;

    // Calls every sink with the arguments in their order (the event's
    // first argument first); the caller still owns them.
    void Fire(DISPID event, std::vector<VARIANT> arguments);
    // The source is going: every sink is let go, as if it had unadvised.
    void DisconnectAll();

private:
    std::map<DWORD, ComPtr<IDispatch>> sinks_;
    DWORD nextCookie_ = 1;
};
