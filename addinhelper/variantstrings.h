#pragma once
// Lists of texts in VARIANTs, as engines and scripts pass them. Failures
// are thrown as HResultException.

#include "platform/com/comvariant.h"

#include <string>
#include <vector>

// A one-dimensional array (by reference too) of VT_BSTR, or of VT_VARIANT
// whose elements are texts; DISP_E_BADVARTYPE for anything else.
std::vector<std::u16string> VariantToStringList(const VARIANT& list);

// A VT_ARRAY | VT_VARIANT from 0 whose elements are VT_BSTR copies of the texts.
ComVariant MakeVariantStringArray(const std::vector<std::u16string>& texts);
