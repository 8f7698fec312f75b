#pragma once
// Containers of embedded objects: a document lists the browsers of its
// frames through IOleContainer::EnumObjects.

#include "platform/com/unknown.h"

constexpr DWORD OLECONTF_EMBEDDINGS = 1;

class IEnumUnknown : public IUnknown {
public:
    DECLARE_INTERFACE_ID(IEnumUnknown, IUnknown, "{00000100-0000-0000-C000-000000000046}");

    // S_FALSE when fewer than `count` were left.
    virtual HRESULT Next(ULONG count, IUnknown** objects, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumUnknown** copy) = 0;
};

class IOleContainer : public IUnknown {
public:
    DECLARE_INTERFACE_ID(IOleContainer, IUnknown, "{0000011B-0000-0000-C000-000000000046}");

    virtual HRESULT EnumObjects(DWORD flags, IEnumUnknown** objects) = 0;
};
