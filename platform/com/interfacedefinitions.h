#pragma once
// What an interface table gives at run time, compiled once per interface:
// its descriptor with the stub of every method and the proxy. One file of
// the build includes this header and the interface's own and instantiates
// them with COM_INTERFACE_DEFINITIONS (cmake/SuiteComInterfaces.cmake writes
// that file for every header that declares a table); every other file that
// includes the interface only refers to the descriptor.

#include "platform/com/interfacetable.h"

#include <array>

#define COM_INTERFACE_DEFINITIONS(Interface) template struct InterfaceDescriptorOf<Interface>

namespace interfacetable_detail {

template <class Interface, size_t K> HRESULT callEntry(void* object, CallFrame& frame) {
    return CallTableMethod<TableMember<Interface, K>>(
        static_cast<Interface*>(object), InterfaceTable<Interface>::entries[K].inOutParameters,
        frame);
}

template <auto Member> constexpr uint32_t pointerParameters() {
    return []<size_t... K>(std::index_sequence<K...>) {
        return ((ParameterTraits<MethodParameter<Member, K>>::isPointer ? uint32_t(1) << K : 0) |
                ... | uint32_t(0));
    }
    (std::make_index_sequence<MethodTraits<decltype(Member)>::arity>{});
}

template <class Interface, size_t K> constexpr TableMethodInfo methodInfo() {
    constexpr TableEntry entry = InterfaceTable<Interface>::entries[K];
    constexpr auto member = TableMember<Interface, K>;
    return {entry.kind,
            entry.dispId,
            entry.name,
            UINT(MethodTraits<decltype(member)>::arity),
            pointerParameters<member>(),
            entry.inOutParameters,
            &callEntry<Interface, K>};
}

template <class Interface> struct Description {
    static constexpr size_t count = MethodCount<Interface>;
    static constexpr auto methods = []<size_t... K>(std::index_sequence<K...>) {
        return std::array<TableMethodInfo, count>{methodInfo<Interface, K>()...};
    }
    (std::make_index_sequence<count>{});
    using Base = typename Interface::InterfaceBase;

    static constexpr const InterfaceDescriptor* base() {
        if constexpr (HasInterfaceTable<Base>)
            return &InterfaceDescriptorOf<Base>::descriptor;
        else
            return nullptr;
    }

    static void* toBase(void* object) {
        if constexpr (std::is_void_v<Base>)
            return object;
        else
            return static_cast<Base*>(static_cast<Interface*>(object));
    }

    static InterfaceProxyRoot* makeProxy(ObjectProxy& owner) {
        return new InterfaceProxy<Interface>(owner);
    }

    static constexpr auto toDispatch() {
        IDispatch* (*convert)(void*) = nullptr;
        if constexpr (std::is_base_of_v<IDispatch, Interface>)
            convert = [](void* object) -> IDispatch* { return static_cast<Interface*>(object); };
        return convert;
    }

    static constexpr InterfaceDescriptor make() {
        return {IidOf<Interface>, InterfaceTable<Interface>::name,
                methods.data(),   count,
                base(),           &toBase,
                &makeProxy,       toDispatch()};
    }
};

} // namespace interfacetable_detail

// A constant: registration, which runs in no fixed order among the static
// initialisers, always finds it filled in.
template <HasInterfaceTable Interface>
constinit const InterfaceDescriptor InterfaceDescriptorOf<Interface>::descriptor =
    interfacetable_detail::Description<Interface>::make();
