#pragma once
// One parameter of an interface method on both sides of a call frame.
//
// A parameter of a value type (see valuecodec.h) is [in]: it goes from the
// caller to the object. A pointer to a value type is [out]: its value goes
// from the object to the caller only, and the caller's pointee is never
// read, since it may be uninitialised. A pointer parameter that the
// interface table marks [in, out] carries the caller's value both ways.
//
// The object's side (ParameterSlot) keeps what the call needs while it runs;
// the caller's side (pack / unpack) fills the frame and takes the results.

#include "platform/com/valuecodec.h"

#include <type_traits>

template <class T> struct ParameterTraits {
    static_assert(CodecValue<T>, "interface tables support LONG, ULONG, SHORT, bool, float, "
                                 "double, BSTR, VARIANT, SAFEARRAY*, interface pointers and "
                                 "pointers to these");
};

// [in]: a value.
template <CodecValue V> struct ParameterTraits<V> {
    using Value = V;
    static constexpr bool isPointer = false;

    class Slot {
    public:
        Slot(VARIANT& frameValue, bool /*inOut*/)
            : status_(ValueCodec<V>::borrow(frameValue, value_)) {}
        HRESULT status() const { return status_; }
        V argument() const { return value_; }
        void finish(VARIANT& frameValue) { VariantClear(&frameValue); }

    private:
        V value_{};
        HRESULT status_;
    };

    static HRESULT pack(V argument, VARIANT& frameValue, bool /*inOut*/) {
        return ValueCodec<V>::copy(argument, frameValue);
    }
    static HRESULT unpack(VARIANT&, V, bool, bool) { return S_OK; }
};

// [out] or [in, out]: a pointer to a value.
template <CodecValue V>
requires(!CodecValue<V*>) struct ParameterTraits<V*> {
    using Value = V;
    static constexpr bool isPointer = true;

    class Slot {
    public:
        Slot(VARIANT& frameValue, bool inOut) {
            if (inOut)
                status_ = ValueCodec<V>::take(frameValue, value_);
            if constexpr (std::is_same_v<V, VARIANT>)
                if (!inOut || FAILED(status_))
                    VariantInit(&value_);
        }
        ~Slot() { ValueCodec<V>::release(value_); }
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;

        HRESULT status() const { return status_; }
        V* argument() { return &value_; }
        // The result goes back into the frame.
        void finish(VARIANT& frameValue) {
            VariantClear(&frameValue);
            ValueCodec<V>::give(value_, frameValue);
        }

    private:
        V value_{};
        HRESULT status_ = S_OK;
    };

    static HRESULT pack(V* argument, VARIANT& frameValue, bool inOut) {
        VariantInit(&frameValue);
        if (!argument)
            return E_POINTER;
        return inOut ? ValueCodec<V>::copy(*argument, frameValue) : S_OK;
    }
    // After a failed call a pure [out] value is zeroed and an [in, out] one
    // kept; after a success both take what the object gave.
    static HRESULT unpack(VARIANT& frameValue, V* argument, bool inOut, bool succeeded) {
        if (!succeeded) {
            if (!inOut)
                zero(*argument);
            return S_OK;
        }
        if (inOut)
            ValueCodec<V>::release(*argument);
        HRESULT hr = ValueCodec<V>::take(frameValue, *argument);
        if (FAILED(hr))
            zero(*argument);
        return hr;
    }

private:
    static void zero(V& value) {
        if constexpr (std::is_same_v<V, VARIANT>)
            VariantInit(&value);
        else
            value = V{};
    }
};
