#pragma once
// IDispatch::GetIDsOfNames and Invoke over an interface's table: the
// arguments of DISPPARAMS (last argument first) become a call frame, [out]
// arguments come back through their VT_BYREF references, and a method that
// fails with error information fills EXCEPINFO and gives DISP_E_EXCEPTION.

#include "platform/com/interfacedescriptor.h"

// Names compare without regard to ASCII case. Only the method's own name is
// known: further names (of parameters) give DISPID_UNKNOWN and DISP_E_UNKNOWNNAME.
HRESULT DispatchGetIDsOfNames(const InterfaceDescriptor& descriptor, LPOLESTR* names, UINT count,
                              DISPID* dispIds);

// `object` is the interface's own pointer.
HRESULT DispatchInvoke(const InterfaceDescriptor& descriptor, void* object, DISPID dispId,
                       WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                       UINT* argError);

// Fills `excepInfo` from error information; null `errorInfo` leaves only the code.
void FillExcepInfo(IErrorInfo* errorInfo, HRESULT hr, EXCEPINFO* excepInfo);

// Stores `value`, converted to the type of the VT_BYREF reference `ref`,
// where `ref` points, freeing what was there; `value` is left empty.
HRESULT StoreThroughReference(const VARIANT& ref, VARIANT& value);
