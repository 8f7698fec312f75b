#pragma once
// Reports an engine error to an ITranslationError, when one was given.

#include "platform/com/comvariant.h"
#include "platform/com/dispatch.h"

#include <string_view>

// Codes of the errors the stand-in reports itself.
constexpr LONG kErrorCannotOpenDictionary = 2;
constexpr LONG kErrorUnknownHResult = 13;
constexpr LONG kErrorInvalidCharacters = 105;
constexpr LONG kErrorWrongEnding = 129;

HRESULT LogEngineError(IDispatch* sink, LONG severity, LONG code, const VARIANT& a1,
                       std::u16string_view summary);
