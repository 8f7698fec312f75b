#pragma once
// IPersist and IPersistStream: objects that save their state into a stream
// and load it back.

#include "platform/com/stream.h"

class IPersist : public IUnknown {
public:
    DECLARE_INTERFACE_ID(IPersist, IUnknown, "{0000010C-0000-0000-C000-000000000046}");

    virtual HRESULT GetClassID(CLSID* clsid) = 0;
};

class IPersistStream : public IPersist {
public:
    DECLARE_INTERFACE_ID(IPersistStream, IPersist, "{00000109-0000-0000-C000-000000000046}");

    // S_OK when changed since the last save that cleared the flag, else S_FALSE.
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(IStream* stream) = 0;
    virtual HRESULT Save(IStream* stream, BOOL clearDirty) = 0;
    virtual HRESULT GetSizeMax(ULONGLONG* size) = 0;
};

// IPersistStream that can also start from nothing.
class IPersistStreamInit : public IPersist {
public:
    DECLARE_INTERFACE_ID(IPersistStreamInit, IPersist, "{7FD52380-4E07-101B-AE2D-08002B2EC713}");

    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(IStream* stream) = 0;
    virtual HRESULT Save(IStream* stream, BOOL clearDirty) = 0;
    virtual HRESULT GetSizeMax(ULONGLONG* size) = 0;
    virtual HRESULT InitNew() = 0;
};
