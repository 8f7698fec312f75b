#include "platform/engine/standin/errorreport.h"

#include "platform/com/combstr.h"
#include "platform/com/comptr.h"
#include "platform/engine/translationerror.h"

HRESULT LogEngineError(IDispatch* sink, LONG severity, LONG code, const VARIANT& a1,
                       std::u16string_view summary) {
    auto error = ComPtr<IDispatch>(sink).query<ITranslationError>();
    if (!error)
        return S_FALSE;
    ComVariant empty;
    ComBstr text(summary);
    return error->LogError(severity, code, a1, empty, empty, empty, text.get());
}
