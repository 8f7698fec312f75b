#pragma once
// The arguments of one interface method call, in parameter order, as they
// travel between the caller's proxy and the object's apartment or process:
// [in] values, then after the call the [out] values in the same places.

#include "platform/com/comvariant.h"
#include "platform/com/errorinfo.h"

#include <vector>

struct CallFrame {
    CallFrame() = default;
    explicit CallFrame(size_t count) : values(count) {}

    std::vector<ComVariant> values;
    // What the object set with SetErrorInfo when the call failed.
    ComPtr<IErrorInfo> errorInfo;
    // The parameter that could not be converted, for DISP_E_TYPEMISMATCH.
    UINT badArgument = 0;
};
