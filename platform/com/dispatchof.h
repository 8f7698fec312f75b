#pragma once
// The IDispatch part of an object, from the table of its interface:
//
//   class Applet : public ComObject<DispatchOf<IDravoAppletInterface>> {
//       HRESULT Command(LONG, BSTR, BSTR) override;
//       ...
//   };
//
// Type information is not offered: GetTypeInfoCount gives 0.

#include "platform/com/comobject.h"
#include "platform/com/dispatchinvoke.h"
#include "platform/com/interfacetable.h"

template <HasInterfaceTable Interface> class DispatchOf : public Interface {
public:
    HRESULT GetTypeInfoCount(UINT* count) override { return NoTypeInformation(count); }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* dispIds) override {
        return DispatchGetIDsOfNames(DescriptorOf<Interface>(), names, count, dispIds);
    }
    HRESULT Invoke(DISPID dispId, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excepInfo, UINT* argError) override {
        return DispatchInvoke(DescriptorOf<Interface>(), static_cast<Interface*>(this), dispId,
                              flags, params, result, excepInfo, argError);
    }
};

// An object serving several interfaces whose IDispatch calls go by the table
// of the first:
//
//   class Engine : public DispatchObjectOf<ITranslationEngine3, IFeaturesSupported> { ... };
template <HasInterfaceTable Primary, class... Others>
class DispatchObjectOf : public ComObject<DispatchOf<Primary>, Others...> {
    using Dispatch = DispatchOf<Primary>;

public:
    HRESULT GetTypeInfoCount(UINT* count) override { return Dispatch::GetTypeInfoCount(count); }
    HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** typeInfo) override {
        return Dispatch::GetTypeInfo(index, lcid, typeInfo);
    }
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                          DISPID* dispIds) override {
        return Dispatch::GetIDsOfNames(riid, names, count, lcid, dispIds);
    }
    HRESULT Invoke(DISPID dispId, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* excepInfo, UINT* argError) override {
        return Dispatch::Invoke(dispId, riid, lcid, flags, params, result, excepInfo, argError);
    }
};
