#pragma once
// IUnknown, the root of every interface, and the declaration that ties each
// interface to its IID and its base interface.

#include "platform/com/guid.h"
#include "platform/win/hresult.h"

#include <type_traits>

// Declares, inside an interface's class, its IID and the interface it
// derives from (void for IUnknown):
//
//   class ISink : public IDispatch {
//   public:
//       DECLARE_INTERFACE_ID(ISink, IDispatch, "{CFF7B364-B5F9-449B-81DA-2C8978CB4367}");
//       ...
#define DECLARE_INTERFACE_ID(Interface, BaseInterface, text)                                       \
    using InterfaceSelf = Interface;                                                               \
    using InterfaceBase = BaseInterface;                                                           \
    static constexpr IID interfaceId = MakeGuid(text)

// An interface that declares its own IID (not just one inherited from its base).
template <class T>
concept ComInterface = std::is_same_v<typename T::InterfaceSelf, T> &&
    (std::is_void_v<typename T::InterfaceBase> || std::is_base_of_v<typename T::InterfaceBase, T>);

// The IID of an interface, as __uuidof gives it.
template <ComInterface Interface> inline constexpr const IID& IidOf = Interface::interfaceId;

// Objects are destroyed by their last Release, never through an interface pointer.
class IUnknown {
public:
    DECLARE_INTERFACE_ID(IUnknown, void, "{00000000-0000-0000-C000-000000000046}");

    virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

inline constexpr const IID& IID_IUnknown = IidOf<IUnknown>;
