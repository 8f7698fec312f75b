#pragma once
// Connection points: how an object's event sinks are attached to it.

#include "platform/com/unknown.h"

class IConnectionPoint : public IUnknown {
public:
    DECLARE_INTERFACE_ID(IConnectionPoint, IUnknown, "{B196B286-BAB4-101A-B69C-00AA00341D07}");

    // The sink is asked for the point's interface (or IDispatch); the
    // cookie undoes it.
    virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
    virtual HRESULT Unadvise(DWORD cookie) = 0;
};

class IConnectionPointContainer : public IUnknown {
public:
    DECLARE_INTERFACE_ID(IConnectionPointContainer, IUnknown,
                         "{B196B284-BAB4-101A-B69C-00AA00341D07}");

    // CONNECT_E_NOCONNECTION for an interface the object sends no events of.
    virtual HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) = 0;
};

constexpr HRESULT CONNECT_E_CANNOTCONNECT = MakeHResult(0x80040202);
