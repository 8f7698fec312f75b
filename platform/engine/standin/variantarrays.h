#pragma once
// One-dimensional arrays in VARIANTs, as the engine's interfaces pass them.

#include "platform/com/comptr.h"
#include "platform/com/variant.h"

#include <string>
#include <vector>

// Each fills `out` (cleared first) with a new array, lower bound 0.
HRESULT PutUI4Array(const std::vector<ULONG>& values, VARIANT* out);
HRESULT PutBstrArray(const std::vector<std::u16string>& values, VARIANT* out);
HRESULT PutDispatchArray(const std::vector<ComPtr<IDispatch>>& values, VARIANT* out);

// The 32-bit elements of a one-dimensional array of 4-byte elements;
// E_INVALIDARG for anything else.
HRESULT GetUI4Array(const VARIANT& in, std::vector<ULONG>& values);
