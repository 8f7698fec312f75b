#pragma once
// What an interface table holds for each method, and the table's primary
// template.

#include "platform/com/dispatch.h"
#include "platform/com/methodtraits.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>

// Specialised for each interface by COM_INTERFACE_TABLE (interfacetable.h):
// its `name`, a TableEntry per method in `entries` and the methods
// themselves in `Members`, each list closed by an empty entry. Plain arrays
// and a list of constants, not a tuple: every file that includes an
// interface reads its table.
template <class Interface> struct InterfaceTable;

template <class Interface>
concept HasInterfaceTable = requires {
    InterfaceTable<Interface>::entries;
};

// One method of a table, apart from the method itself.
struct TableEntry {
    WORD kind;
    DISPID dispId;
    const char* name;
    uint32_t inOutParameters;
};

template <auto... Members> struct MemberList {};

// The [in, out] parameters of a method, by position from 0.
template <std::integral... Positions> constexpr uint32_t InOutParameters(Positions... positions) {
    return ((uint32_t(1) << positions) | ... | uint32_t(0));
}

// The number of methods in the table of `Interface`.
template <class Interface>
constexpr size_t MethodCount = std::size(InterfaceTable<Interface>::entries) - 1;

namespace tablemethod_detail {

template <auto Member> struct MemberTag {};

template <size_t K, class List> struct MemberAt;
template <size_t K, auto First, auto... Rest>
struct MemberAt<K, MemberList<First, Rest...>> : MemberAt<K - 1, MemberList<Rest...>> {};
template <auto First, auto... Rest> struct MemberAt<0, MemberList<First, Rest...>> {
    static constexpr auto value = First;
};

} // namespace tablemethod_detail

// Method `K` (from 0) of the table of `Interface`.
template <class Interface, size_t K>
constexpr auto TableMember =
    tablemethod_detail::MemberAt<K, typename InterfaceTable<Interface>::Members>::value;

// The place of `Member` in the table of `Interface`.
template <class Interface, auto Member>
constexpr size_t MethodIndex = []<auto... Members>(MemberList<Members...>) {
    constexpr bool matches[] = {std::is_same_v<tablemethod_detail::MemberTag<Member>,
                                               tablemethod_detail::MemberTag<Members>>...};
    size_t index = 0;
    while (index < MethodCount<Interface> && !matches[index])
        ++index;
    return index;
}
(typename InterfaceTable<Interface>::Members{});
