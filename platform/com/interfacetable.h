#pragma once
// Interface tables: one per interface, listing its methods in order with
// their dispatch ids and names. From a table the layer derives, with no
// further code per interface:
//   - IDispatch::GetIDsOfNames and Invoke for objects (DispatchOf<I>,
//     dispatchof.h), so scripts can call them late-bound;
//   - the proxy that other threads and processes call the interface
//     through (CoMarshalInterThreadInterfaceInStream, local servers);
//   - the stub that runs a proxy's call on the object.
// These are compiled once per interface (interfacedefinitions.h); a file
// that includes the table only refers to them.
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
        static constexpr TableEntry entries[] = {                                                  \
            COM_PP_FOR_EACH(COM_TABLE_ENTRY, Interface, __VA_ARGS__) TableEntry{}};                \
        using Members =                                                                            \
            MemberList<COM_PP_FOR_EACH(COM_TABLE_MEMBER, Interface, __VA_ARGS__) nullptr>;         \
    };                                                                                             \
    template <class Top>                                                                           \
    class ProxyLayer<Interface, Top> : public ProxyLayer<typename Interface::InterfaceBase, Top> { \
        /* Named through Top: the parameter types are worked out only where */                     \
        /* the proxy is made (interfacedefinitions.h). */                                          \
        template <auto Member, size_t N>                                                           \
        using MethodParameter = typename ProxyParameters<Top>::template Type<Member, N>;           \
                                                                                                   \
    public:                                                                                        \
        using ProxyLayer<typename Interface::InterfaceBase, Top>::ProxyLayer;                      \
        COM_PP_FOR_EACH(COM_PROXY_ENTRY, Interface, __VA_ARGS__)                                   \
    };                                                                                             \
    extern template struct InterfaceDescriptorOf<Interface>;                                       \
    template <> struct InterfaceRegistration<Interface> {                                          \
        static inline const bool registered = RegisterInterfaceTable<Interface>();                 \
    }

#define COM_TABLE_ENTRY(Interface, entry)                                                          \
    COM_PP_CALL(COM_TABLE_ENTRY_X, Interface, COM_PP_REMOVE_PARENS entry)
#define COM_TABLE_ENTRY_X(Interface, kind, dispId, Name, Member, arity, inOut)                     \
    TableEntry{kind, dispId, #Name, inOut},

#define COM_TABLE_MEMBER(Interface, entry)                                                         \
    COM_PP_CALL(COM_TABLE_MEMBER_X, Interface, COM_PP_REMOVE_PARENS entry)
#define COM_TABLE_MEMBER_X(Interface, kind, dispId, Name, Member, arity, inOut) &Interface::Member,

#define COM_PROXY_ENTRY(Interface, entry)                                                          \
    COM_PP_CALL(COM_PROXY_ENTRY_X, Interface, COM_PP_REMOVE_PARENS entry)
#define COM_PROXY_ENTRY_X(Interface, kind, dispId, Name, Member, arity, inOut)                     \
    HRESULT Member(COM_PP_PARAMETERS_##arity(&Interface::Member)) override {                       \
        return this->template forwardCall<Interface, &Interface::Member>(                          \
            COM_PP_ARGUMENTS_##arity);                                                             \
    }

template <class Interface> struct InterfaceRegistration;

// The descriptor of an interface, compiled once for the whole program
// (interfacedefinitions.h): its stubs and proxy are not instantiated again in
// every file that includes the interface.
template <HasInterfaceTable Interface> struct InterfaceDescriptorOf {
    static const InterfaceDescriptor descriptor;
};

// The descriptor of an interface with a table.
template <HasInterfaceTable Interface> constexpr const InterfaceDescriptor& DescriptorOf() {
    return InterfaceDescriptorOf<Interface>::descriptor;
}

template <HasInterfaceTable Interface> bool RegisterInterfaceTable() {
    RegisterInterface(DescriptorOf<Interface>());
    return true;
}
