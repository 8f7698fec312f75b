#pragma once
// Services a site offers to the objects placed in it.

#include "platform/com/unknown.h"

class IServiceProvider : public IUnknown {
public:
    DECLARE_INTERFACE_ID(IServiceProvider, IUnknown, "{6D5140C1-7436-11CE-8034-00AA006009FA}");

    virtual HRESULT QueryService(REFGUID service, REFIID iid, void** object) = 0;
};
