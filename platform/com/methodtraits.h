#pragma once
// What generic code needs to know of an interface method from its
// member-function pointer: the interface and the parameter types.

#include "platform/win/hresult.h"

#include <cstddef>
#include <tuple>

template <class Pointer> struct MethodTraits;
template <class Pointer> struct MethodTraits<const Pointer> : MethodTraits<Pointer> {};

template <class Interface_, class... Parameters>
struct MethodTraits<HRESULT (Interface_::*)(Parameters...)> {
    using Interface = Interface_;
    using ParameterTypes = std::tuple<Parameters...>;
    static constexpr size_t arity = sizeof...(Parameters);
};

// The type of parameter `N` (from 0) of the method `Member`.
template <auto Member, size_t N>
using MethodParameter =
    std::tuple_element_t<N, typename MethodTraits<decltype(Member)>::ParameterTypes>;
