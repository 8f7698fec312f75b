#pragma once
// Engine errors in words: the engine reports an error with a numeric code,
// four VARIANT arguments and a summary (ITranslationError::LogError); these
// turn them into one message in the UI language.

#include "platform/com/variant.h"

#include <string>

// VT_ERROR and VT_I4 as "0x%lx"; anything convertible to text as that text;
// anything else as the empty text.
std::string VariantToText(const VARIANT& value);
std::u16string VariantToTextW(const VARIANT& value);

// The name of a dictionary field the engine complains about (1 to 13), or
// the empty text.
std::string EngineErrorFieldName(LONG fieldId);
std::u16string EngineErrorFieldNameW(LONG fieldId);

// `summary` may be null. The 8-bit form is in the ANSI code page; the UTF-16
// form keeps every character of the arguments.
std::string FormatEngineError(LONG code, const VARIANT& a1, const VARIANT& a2, const VARIANT& a3,
                              const VARIANT& a4, LPCOLESTR summary);
std::u16string FormatEngineErrorW(LONG code, const VARIANT& a1, const VARIANT& a2,
                                  const VARIANT& a3, const VARIANT& a4, LPCOLESTR summary);
