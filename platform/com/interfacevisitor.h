#pragma once
// Visits every interface pointer a VARIANT holds, in arrays and in VARIANTs
// inside arrays too, so that it can be replaced.

#include "platform/com/variant.h"

#include <functional>

// `visit` may replace the pointer (and owns the reference it finds).
using InterfaceVisit = std::function<HRESULT(IUnknown*& pointer, bool isDispatch)>;

HRESULT VisitInterfaces(VARIANT& value, const InterfaceVisit& visit);
