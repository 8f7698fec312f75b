#pragma once
// Calls between C++ arguments and call frames, driven by a method's
// member-function pointer: the object's side unpacks a frame into arguments
// and calls the method; the proxy's side packs its arguments into a frame
// and takes the results back out of it.

#include "platform/com/callframe.h"
#include "platform/com/hresultexception.h"
#include "platform/com/parameter.h"
#include "platform/com/tablemethod.h"

#include <new>
#include <utility>

// Runs a COM method body, turning what it throws into an HRESULT as the
// suite's code throws them: HResultException, a bare 32-bit HRESULT, or
// anything else as E_FAIL.
template <class Body> HRESULT HResultOfMethod(Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (const HResultException& e) {
        return e.hr();
    } catch (HRESULT hr) {
        return FAILED(hr) ? hr : E_FAIL;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

namespace methodcall_detail {

template <class T> using Traits = ParameterTraits<T>;

// The slots of all parameters; built in place since they do not move.
template <class... Parameters> struct Slots {
    struct Source {
        VARIANT& value;
        bool inOut;
    };
    template <class T> struct Slot : Traits<T>::Slot {
        Slot(Source s) : Traits<T>::Slot(s.value, s.inOut) {}
    };
    std::tuple<Slot<Parameters>...> entries;
};

} // namespace methodcall_detail

// Calls `Member` on `object` with the frame's values. The thread's error
// information is cleared first and, when the call fails, moved into the frame.
template <auto Member>
HRESULT CallTableMethod(typename MethodTraits<decltype(Member)>::Interface* object,
                        uint32_t inOutParameters, CallFrame& frame) {
    constexpr size_t arity = MethodTraits<decltype(Member)>::arity;
    if (frame.values.size() != arity)
        return DISP_E_BADPARAMCOUNT;
    return [&]<size_t... K>(std::index_sequence<K...>)->HRESULT {
        using Source = typename methodcall_detail::Slots<MethodParameter<Member, K>...>::Source;
        typename methodcall_detail::Slots<MethodParameter<Member, K>...> all{
            {Source{frame.values[K], bool(inOutParameters >> K & 1)}...}};
        HRESULT hr = S_OK;
        ((SUCCEEDED(hr) && FAILED(std::get<K>(all.entries).status())
              ? (hr = std::get<K>(all.entries).status(), frame.badArgument = UINT(K))
              : 0),
         ...);
        if (FAILED(hr))
            return hr;
        SetErrorInfo(0, nullptr);
        hr = HResultOfMethod(
            [&] { return (object->*Member)(std::get<K>(all.entries).argument()...); });
        (std::get<K>(all.entries).finish(frame.values[K]), ...);
        if (FAILED(hr))
            GetErrorInfo(0, frame.errorInfo.put());
        return hr;
    }
    (std::make_index_sequence<arity>{});
}

// Fills a frame with a proxy's arguments: copies of the [in] values.
template <auto Member, class... Arguments>
HRESULT PackArguments(uint32_t inOutParameters, CallFrame& frame, Arguments... arguments) {
    frame.values.resize(sizeof...(Arguments));
    return [&]<size_t... K>(std::index_sequence<K...>) {
        HRESULT hr = S_OK;
        ((hr = SUCCEEDED(hr) ? methodcall_detail::Traits<MethodParameter<Member, K>>::pack(
                                   arguments, frame.values[K], inOutParameters >> K & 1)
                             : hr),
         ...);
        return hr;
    }
    (std::index_sequence_for<Arguments...>{});
}

// Gives a proxy's caller the [out] values of a finished call. The result is
// the call's own, or the failure to take a value when the call succeeded.
template <auto Member, class... Arguments>
HRESULT UnpackArguments(HRESULT callResult, uint32_t inOutParameters, CallFrame& frame,
                        Arguments... arguments) {
    if (frame.values.size() != sizeof...(Arguments))
        frame.values.resize(sizeof...(Arguments));
    return [&]<size_t... K>(std::index_sequence<K...>) {
        HRESULT hr = callResult;
        ((hr =
              [&] {
                  HRESULT taken = methodcall_detail::Traits<MethodParameter<Member, K>>::unpack(
                      frame.values[K], arguments, inOutParameters >> K & 1, SUCCEEDED(callResult));
                  return SUCCEEDED(hr) && FAILED(taken) ? taken : hr;
              }()),
         ...);
        return hr;
    }
    (std::index_sequence_for<Arguments...>{});
}
