#pragma once
// BSTR: UTF-16 text whose 32-bit byte length is stored just before it and
// which always ends in a NUL. A null BSTR is distinct from an empty one, but
// both have length 0; embedded NULs are kept.

#include "platform/win/wintypes.h"

using OLECHAR = WCHAR;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;

// Copies `text` up to its NUL; null gives null.
BSTR SysAllocString(LPCOLESTR text);
// `length` characters of `text`, or zeroed ones when `text` is null.
BSTR SysAllocStringLen(LPCOLESTR text, UINT length);
// `length` bytes of `text`, or zeroed ones when `text` is null.
BSTR SysAllocStringByteLen(LPCSTR text, UINT length);
// Replace `*target` by a new copy; FALSE (and `*target` kept) when out of memory.
INT SysReAllocString(BSTR* target, LPCOLESTR text);
INT SysReAllocStringLen(BSTR* target, LPCOLESTR text, UINT length);
void SysFreeString(BSTR text);
// Characters and bytes; 0 for null.
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);

// A copy with the same byte length (odd ones too); null gives null.
BSTR CopyBstr(BSTR text);
