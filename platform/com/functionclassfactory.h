#pragma once
// A class object whose objects a function gives: a new one each time, or
// the one object a server shares with every client.

#include "platform/com/classfactory.h"

#include <functional>

class FunctionClassFactory : public ComObject<IClassFactory> {
public:
    explicit FunctionClassFactory(std::function<ComPtr<IUnknown>()> make)
        : make_(std::move(make)) {}

    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
        if (HRESULT hr = BeginCreateInstance(outer, object); FAILED(hr))
            return hr;
        ComPtr<IUnknown> made = make_();
        return made ? made->QueryInterface(riid, object) : E_OUTOFMEMORY;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    std::function<ComPtr<IUnknown>()> make_;
};
