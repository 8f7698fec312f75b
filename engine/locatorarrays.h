#pragma once
// The locator's arrays turned into lists. Both take over the VARIANT and
// clear it on every path; failures are thrown as HResultException.

#include "engine/translationengineinfoptr.h"
#include "platform/com/variant.h"

#include <string>
#include <vector>

// A one-dimensional array of VT_BSTR or VT_VARIANT (BSTR VARIANTs): its
// texts in array order, a null BSTR (or a VARIANT that is no text) as empty.
// E_INVALIDARG for no array or another number of dimensions,
// DISP_E_BADVARTYPE for other element types.
std::vector<std::u16string> StringListFromVariant(VARIANT& names);

// A one-dimensional array of interface pointers: one description per
// element, with a null interface where an element has none.
std::vector<TranslationEngineInfoPtr> EngineInfoListFromVariant(VARIANT& infos);
