#pragma once
// Rich error information: each thread holds at most one error object, set by
// the object that failed and taken by its caller.

#include "platform/com/bstr.h"
#include "platform/com/comptr.h"

#include <string_view>

class IErrorInfo : public IUnknown {
public:
    DECLARE_INTERFACE_ID(IErrorInfo, IUnknown, "{1CF2B120-547D-101B-8E65-08002B2BA71D}");

    virtual HRESULT GetGUID(GUID* guid) = 0;
    virtual HRESULT GetSource(BSTR* source) = 0;
    virtual HRESULT GetDescription(BSTR* description) = 0;
    virtual HRESULT GetHelpFile(BSTR* helpFile) = 0;
    virtual HRESULT GetHelpContext(DWORD* helpContext) = 0;
};

class ICreateErrorInfo : public IUnknown {
public:
    DECLARE_INTERFACE_ID(ICreateErrorInfo, IUnknown, "{22F03340-547D-101B-8E65-08002B2BA71D}");

    virtual HRESULT SetGUID(REFGUID guid) = 0;
    virtual HRESULT SetSource(LPOLESTR source) = 0;
    virtual HRESULT SetDescription(LPOLESTR description) = 0;
    virtual HRESULT SetHelpFile(LPOLESTR helpFile) = 0;
    virtual HRESULT SetHelpContext(DWORD helpContext) = 0;
};

// Answered by objects that say which of their interfaces set error information.
class ISupportErrorInfo : public IUnknown {
public:
    DECLARE_INTERFACE_ID(ISupportErrorInfo, IUnknown, "{DF0B3D60-548F-101B-8E65-08002B2BA71D}");

    // S_OK when methods of `riid` set error information, S_FALSE otherwise.
    virtual HRESULT InterfaceSupportsErrorInfo(REFIID riid) = 0;
};

// A new, empty error object; it also answers IErrorInfo.
HRESULT CreateErrorInfo(ICreateErrorInfo** errorInfo);
// Makes `errorInfo` (which may be null) the calling thread's error object.
HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* errorInfo);
// Takes the calling thread's error object, leaving none; S_FALSE and null when none is set.
HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** errorInfo);

// Sets an error object with `guid`, `source` and `description` for the thread.
HRESULT SetThreadErrorInfo(REFGUID guid, std::u16string_view source,
                           std::u16string_view description);

// InterfaceSupportsErrorInfo for an object whose listed interfaces set error information.
template <class... Interfaces> HRESULT SupportsErrorInfoFor(REFIID riid) {
    return ((riid == IidOf<Interfaces>) || ...) ? S_OK : S_FALSE;
}
