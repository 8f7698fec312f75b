#pragma once
// One method of an interface table, and the table's primary template.

#include "platform/com/dispatch.h"
#include "platform/com/methodtraits.h"

#include <concepts>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

// Specialised for each interface by COM_INTERFACE_TABLE (interfacetable.h).
template <class Interface> struct InterfaceTable;

template <class Interface>
concept HasInterfaceTable = requires {
    InterfaceTable<Interface>::methods;
};

template <auto Member> struct TableMethod {
    using Interface = typename MethodTraits<decltype(Member)>::Interface;
    static constexpr auto member = Member;

    WORD kind;
    DISPID dispId;
    const char* name;
    uint32_t inOutParameters;
};

// The [in, out] parameters of a method, by position from 0.
template <std::integral... Positions> constexpr uint32_t InOutParameters(Positions... positions) {
    return ((uint32_t(1) << positions) | ... | uint32_t(0));
}

// The place of `Member` in the table of `Interface`.
template <class Interface, auto Member>
constexpr size_t MethodIndex = [] {
    using Methods = std::remove_cvref_t<decltype(InterfaceTable<Interface>::methods)>;
    size_t index = std::tuple_size_v<Methods>;
    [&]<size_t... K>(std::index_sequence<K...>) {
        ((std::is_same_v<std::tuple_element_t<K, Methods>, TableMethod<Member>> ? (index = K) : 0),
         ...);
    }
    (std::make_index_sequence<std::tuple_size_v<Methods>>{});
    return index;
}();
