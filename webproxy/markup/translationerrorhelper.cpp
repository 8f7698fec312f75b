/*
 * Passes one error to the caller's ITranslationError object, with a summary that is either given
 * or composed from the code, and then leaves the same text as the thread's error information.
 * Without an object, or with one that lacks the interface, nothing is reported and the result is
 * S_OK.
 */
#include "webproxy/markup/translationerrorhelper.h"

#include "framework/engineerrortext.h"
#include "framework/textconversions.h"
#include "platform/com/combstr.h"
#include "platform/com/errorinfo.h"
#include "platform/engine/translationerror.h"

#include <array>

HRESULT ITranslationErrorHelper::LogError(LONG severity, LONG code,
                                          const std::vector<ComVariant>& arguments,
                                          const char16_t* summary) {
    ComPtr<ITranslationError> sink;
    if (!errorObject_ || FAILED(errorObject_.queryInterface(sink)) || !sink)
        return S_OK;
    // The interface takes exactly four values: missing arguments stay default ComVariants, and a
    // fifth or later one is left out.
    std::array<ComVariant, 4> values;
    for (size_t i = 0; i < arguments.size() && i < values.size(); ++i)
        values[i] = arguments[i];
    std::u16string text;
    if (summary)
        text = summary;
    else if (ComposeSummaryWhenMissing())
        text = MultiByteToWide(
            FormatEngineError(code, values[0], values[1], values[2], values[3], nullptr));
    ComBstr bstr(text);
    const HRESULT hr =
        sink->LogError(severity, code, values[0], values[1], values[2], values[3], bstr.get());
    if (FAILED(hr))
        throw int32_t(hr);
    // Reached only when the report was accepted, since a failing one has already thrown.
    if (SetThreadErrorInformation())
        SetThreadErrorInfo(IidOf<ITranslationError>, u"", text);
    return hr;
}
