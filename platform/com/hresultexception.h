#pragma once
// A failed HRESULT travelling as an exception: it carries the exact 32-bit
// value (0x80004005 stays the negative E_FAIL). Like the suite's other
// exceptions it has no common base class.

#include "platform/win/hresult.h"

#include <utility>

class HResultException {
public:
    explicit HResultException(HRESULT hr) noexcept : hr_(hr) {}
    HRESULT hr() const noexcept { return hr_; }

private:
    HRESULT hr_;
};

// Throws a failed `hr`; a success passes.
inline void ThrowIfFailed(HRESULT hr) {
    if (FAILED(hr))
        throw HResultException(hr);
}

// Runs `body` at a COM entry point: S_OK when it returns, the HRESULT it
// throws, E_FAIL for any other exception.
template <class Body> HRESULT HResultOfCall(Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
        return S_OK;
    } catch (const HResultException& e) {
        return e.hr();
    } catch (...) {
        return E_FAIL;
    }
}
