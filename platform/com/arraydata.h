#pragma once
// Holds a SAFEARRAY's data while it is read or written; unaccessed on every
// path. A failed access is thrown as HResultException.

#include "platform/com/hresultexception.h"
#include "platform/com/safearray.h"

class ArrayData {
public:
    explicit ArrayData(SAFEARRAY* array) : array_(array) {
        ThrowIfFailed(SafeArrayAccessData(array_, &data_));
    }
    ~ArrayData() { SafeArrayUnaccessData(array_); }
    ArrayData(const ArrayData&) = delete;
    ArrayData& operator=(const ArrayData&) = delete;

    void* get() const { return data_; }
    template <class T> const T* as() const { return static_cast<const T*>(data_); }
    // Elements, not bytes: element sizes here are not those of a 32-bit machine.
    size_t count() const { return SafeArrayElementCount(array_); }

private:
    SAFEARRAY* array_;
    void* data_ = nullptr;
};
