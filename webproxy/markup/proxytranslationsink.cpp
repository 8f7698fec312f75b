/*
 * Passes the engine's text to the filter chain and turns exceptions into an HRESULT, as none may
 * cross a COM call.
 */
#include "webproxy/markup/proxytranslationsink.h"

#include "webproxy/markup/callbackfailure.h"

HRESULT ProxyTranslationSink::WriteCharacters(BSTR text) {
    try {
        WriteText(std::u16string_view(text ? text : u"", SysStringLen(text)));
        return S_OK;
    } catch (...) {
        return CallbackFailure();
    }
}
