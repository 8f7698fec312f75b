#pragma once
// A smart interface pointer: holds one reference and releases it on every path.

#include "platform/com/unknown.h"

#include <concepts>
#include <cstddef>
#include <utility>

template <class T> class ComPtr;

// `Interface` of `object`, or null; the caller's count keeps the object
// while it is asked, so none is taken for the asking.
template <class Interface, class Object> ComPtr<Interface> QueryOf(Object* object) noexcept;

template <class T> class ComPtr {
public:
    ComPtr() noexcept = default;
    ComPtr(std::nullptr_t) noexcept {}
    // Adds a reference of its own.
    ComPtr(T* p) noexcept : p_(p) { addRef(); }
    ComPtr(const ComPtr& other) noexcept : ComPtr(other.p_) {}
    template <class U>
    requires std::convertible_to<U*, T*> ComPtr(const ComPtr<U>& other)
    noexcept : ComPtr(other.get()) {}
    ComPtr(ComPtr&& other) noexcept : p_(other.detach()) {}
    template <class U>
    requires std::convertible_to<U*, T*> ComPtr(ComPtr<U>&& other)
    noexcept : p_(other.detach()) {}
    ~ComPtr() { reset(); }

    ComPtr& operator=(const ComPtr& other) noexcept { return *this = other.p_; }
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other)
            attach(other.detach());
        return *this;
    }
    ComPtr& operator=(T* p) noexcept {
        reset(p);
        return *this;
    }
    ComPtr& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    T& operator*() const noexcept { return *p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }

    // Holds `p` (with a reference of its own) in place of the old pointer.
    void reset(T* p = nullptr) noexcept {
        if (p)
            p->AddRef();
        attach(p);
    }
    // Takes over the reference the caller holds on `p`.
    void attach(T* p) noexcept {
        T* old = std::exchange(p_, p);
        if (old)
            old->Release();
    }
    // Hands the held reference to the caller.
    T* detach() noexcept { return std::exchange(p_, nullptr); }
    // Releases the pointer and gives its address to a call that returns one.
    T** put() noexcept {
        reset();
        return &p_;
    }
    void** putVoid() noexcept { return reinterpret_cast<void**>(put()); }
    // Gives an out parameter a reference of its own.
    HRESULT copyTo(T** out) const noexcept {
        if (!out)
            return E_POINTER;
        *out = p_;
        addRef();
        return S_OK;
    }

    // QueryInterface for U; `out` is null on failure.
    template <class U> HRESULT queryInterface(ComPtr<U>& out) const noexcept {
        ComPtr<U> result;
        HRESULT hr = p_ ? p_->QueryInterface(IidOf<U>, result.putVoid()) : E_POINTER;
        out = std::move(result);
        return hr;
    }
    // U, or null when the object does not answer it.
    template <class U> ComPtr<U> query() const noexcept { return QueryOf<U>(p_); }

    friend bool operator==(const ComPtr& a, const ComPtr& b) noexcept { return a.p_ == b.p_; }
    friend bool operator==(const ComPtr& a, const T* b) noexcept { return a.p_ == b; }
    friend bool operator==(const ComPtr& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }

private:
    void addRef() const noexcept {
        if (p_)
            p_->AddRef();
    }

    T* p_ = nullptr;
};

template <class Interface, class Object> ComPtr<Interface> QueryOf(Object* object) noexcept {
    ComPtr<Interface> result;
    if (object)
        object->QueryInterface(IidOf<Interface>, result.putVoid());
    return result;
}
