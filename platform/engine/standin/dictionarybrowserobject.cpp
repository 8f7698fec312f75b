#include "platform/engine/standin/dictionarybrowserobject.h"

#include "platform/engine/dictionarylookup.h"
#include "platform/engine/standin/outparameters.h"

HRESULT DictionaryBrowserObject::BringForward() {
    return Show(1);
}

HRESULT DictionaryBrowserObject::SetOptions(IDispatch*) {
    return S_OK;
}

HRESULT DictionaryBrowserObject::SetCaption(BSTR) {
    return S_OK;
}

HRESULT DictionaryBrowserObject::IsVisible(LONG* visible) {
    return PutValue(LONG(visible_ ? 1 : 0), visible);
}

HRESULT DictionaryBrowserObject::Show(LONG show) {
    visible_ = show != 0;
    return S_OK;
}

HRESULT DictionaryBrowserObject::SetMainWindow(LONG) {
    return S_OK;
}

HRESULT DictionaryBrowserObject::SetPreferencesLocation(BSTR, BSTR, BSTR) {
    return S_OK;
}

HRESULT DictionaryBrowserObject::AddWord(IDispatch* entry, BSTR, BSTR) {
    return ComPtr<IDispatch>(entry).query<IUserDictionaryEntry>() ? S_OK : E_INVALIDARG;
}

HRESULT DictionaryBrowserObject::Command(LONG, BSTR, BSTR) {
    return Show(1);
}

HRESULT DictionaryBrowserObject::GetHwnd(LONG* window) {
    return PutValue(LONG(0), window);
}

HRESULT DictionaryBrowserObject::Quit(LONG* result) {
    Show(0);
    return PutValue(LONG(0), result);
}
