#pragma once
// Interface tables: one per interface, listing its methods in order with
// their dispatch ids and names. From a table the layer derives, with no
// further code per interface:
//   - IDispatch::GetIDsOfNames and Invoke for objects (DispatchOf<I>,
//     dispatchof.h), so scripts can call them late-bound;
//   - the proxy that other threads and processes call the interface
//     through (CoMarshalInterThreadInterfaceInStream, local servers);
//   - the stub that runs a proxy's call on the object.
//
// Declare the interface as a plain abstract class, then its table at global
// scope (outside any namespace) where the interface is declared:
//
//   class IDravoAppletInterface : public IDispatch {
//   public:
//       DECLARE_INTERFACE_ID(IDravoAppletInterface, IDispatch,
//                            "{CFF7B37E-B5F9-449B-81DA-2C8978CB4367}");
//       virtual HRESULT Command(LONG command, BSTR text, BSTR enginePair) = 0;
//       virtual HRESULT GetHwnd(LONG* window) = 0;
//       virtual HRESULT Quit(LONG* result) = 0;
//   };
//
//   COM_INTERFACE_TABLE(IDravoAppletInterface,
//                       COM_METHOD(1, Command, 3),
//                       COM_METHOD(2, GetHwnd, 1),
//                       COM_METHOD(3, Quit, 1));
//
// Each entry names the dispatch id, the method and its number of
// parameters; list every method the interface declares itself, in order
// (a derived interface lists only its own: its base's table serves the
// rest; methods it takes from a plain class that has no IID of its own
// count as its own). Other entries:
//
//   COM_METHOD_INOUT(16, ReplaceInTranslation, 15, InOutParameters(7, 11))
//       pointer parameters 7 and 11 (from 0) are [in, out]; other pointer
//       parameters are [out] and their initial value is never read.
//   COM_PROPERTY_GET(5, Running, get_Running, 1)
//   COM_PROPERTY_PUT(5, Running, put_Running, 1)
//       a property's accessors: dispatch name, C++ member, parameters.
//
// Methods return HRESULT; parameters are LONG, ULONG, SHORT, bool, float,
// double, BSTR, VARIANT, SAFEARRAY* or interface pointers ([in]), or
// pointers to these ([out] or [in, out]). A method with another parameter
// type does not compile. Through Invoke, a trailing [out] parameter that
// the caller leaves out is the call's result (as [out, retval]).

#include "platform/com/interfacedescriptor.h"
#include "platform/com/interfaceproxy.h"
#include "platform/com/preprocessor.h"

#include <array>

#define COM_METHOD(dispId, Name, arity) (DISPATCH_METHOD, dispId, Name, Name, arity, 0)
#define COM_METHOD_INOUT(dispId, Name, arity, inOut)                                               \
    (DISPATCH_METHOD, dispId, Name, Name, arity, inOut)
#define COM_PROPERTY_GET(dispId, Name, Member, arity)                                              \
    (DISPATCH_PROPERTYGET, dispId, Name, Member, arity, 0)
#define COM_PROPERTY_PUT(dispId, Name, Member, arity)                                              \
    (DISPATCH_PROPERTYPUT, dispId, Name, Member, arity, 0)

#define COM_INTERFACE_TABLE(Interface, ...)                                                        \
    template <> struct InterfaceTable<Interface> {                                                 \
        static constexpr const char* name = #Interface;                                            \
        static constexpr auto methods = std::tuple_cat(                                            \
            COM_PP_FOR_EACH(COM_TABLE_ENTRY, Interface, __VA_ARGS__) std::tuple<>());              \
    };                                                                                             \
    template <class Top>                                                                           \
    class ProxyLayer<Interface, Top> : public ProxyLayer<typename Interface::InterfaceBase, Top> { \
    public:                                                                                        \
        using ProxyLayer<typename Interface::InterfaceBase, Top>::ProxyLayer;                      \
        COM_PP_FOR_EACH(COM_PROXY_ENTRY, Interface, __VA_ARGS__)                                   \
    };                                                                                             \
    template <> struct InterfaceRegistration<Interface> {                                          \
        static inline const bool registered = RegisterInterfaceTable<Interface>();                 \
    }

#define COM_TABLE_ENTRY(Interface, entry)                                                          \
    COM_PP_CALL(COM_TABLE_ENTRY_X, Interface, COM_PP_REMOVE_PARENS entry)
#define COM_TABLE_ENTRY_X(Interface, kind, dispId, Name, Member, arity, inOut)                     \
    std::tuple{TableMethod<&Interface::Member>{kind, dispId, #Name, inOut}},

#define COM_PROXY_ENTRY(Interface, entry)                                                          \
    COM_PP_CALL(COM_PROXY_ENTRY_X, Interface, COM_PP_REMOVE_PARENS entry)
#define COM_PROXY_ENTRY_X(Interface, kind, dispId, Name, Member, arity, inOut)                     \
    HRESULT Member(COM_PP_PARAMETERS_##arity(&Interface::Member)) override {                       \
        return this->template forwardCall<Interface, &Interface::Member>(                          \
            COM_PP_ARGUMENTS_##arity);                                                             \
    }

template <class Interface> struct InterfaceRegistration;

namespace interfacetable_detail {

template <class Interface, size_t K> HRESULT callEntry(void* object, CallFrame& frame) {
    constexpr auto entry = std::get<K>(InterfaceTable<Interface>::methods);
    return CallTableMethod<decltype(entry)::member>(static_cast<Interface*>(object),
                                                    entry.inOutParameters, frame);
}

template <auto Member> constexpr uint32_t pointerParameters() {
    return []<size_t... K>(std::index_sequence<K...>) {
        return ((ParameterTraits<MethodParameter<Member, K>>::isPointer ? uint32_t(1) << K : 0) |
                ... | uint32_t(0));
    }
    (std::make_index_sequence<MethodTraits<decltype(Member)>::arity>{});
}

template <class Interface, size_t K> constexpr TableMethodInfo methodInfo() {
    constexpr auto entry = std::get<K>(InterfaceTable<Interface>::methods);
    constexpr auto member = decltype(entry)::member;
    return {entry.kind,
            entry.dispId,
            entry.name,
            UINT(MethodTraits<decltype(member)>::arity),
            pointerParameters<member>(),
            entry.inOutParameters,
            &callEntry<Interface, K>};
}

template <class Interface> struct Description {
    static constexpr size_t count =
        std::tuple_size_v<std::remove_cvref_t<decltype(InterfaceTable<Interface>::methods)>>;
    static constexpr auto methods = []<size_t... K>(std::index_sequence<K...>) {
        return std::array<TableMethodInfo, count>{methodInfo<Interface, K>()...};
    }
    (std::make_index_sequence<count>{});
    using Base = typename Interface::InterfaceBase;

    static constexpr const InterfaceDescriptor* base() {
        if constexpr (HasInterfaceTable<Base>)
            return &Description<Base>::descriptor;
        else
            return nullptr;
    }

    static constexpr auto toDispatch() {
        IDispatch* (*convert)(void*) = nullptr;
        if constexpr (std::is_base_of_v<IDispatch, Interface>)
            convert = [](void* object) -> IDispatch* { return static_cast<Interface*>(object); };
        return convert;
    }

    // A constant: registration, which runs in no fixed order among the
    // static initialisers, always finds it filled in.
    static constexpr InterfaceDescriptor descriptor{
        IidOf<Interface>,
        InterfaceTable<Interface>::name,
        methods.data(),
        count,
        base(),
        [](void* object) -> void* {
            if constexpr (std::is_void_v<Base>)
                return object;
            else
                return static_cast<Base*>(static_cast<Interface*>(object));
        },
        [](ObjectProxy& owner) -> InterfaceProxyRoot* {
            return new InterfaceProxy<Interface>(owner);
        },
        toDispatch(),
    };
};

} // namespace interfacetable_detail

// The descriptor of an interface with a table.
template <HasInterfaceTable Interface> constexpr const InterfaceDescriptor& DescriptorOf() {
    return interfacetable_detail::Description<Interface>::descriptor;
}

template <HasInterfaceTable Interface> bool RegisterInterfaceTable() {
    RegisterInterface(DescriptorOf<Interface>());
    return true;
}
