/*
 * Both entry points ignore every argument, so the window, the group and the variants may be null.
 */
#include "browser/commands/optionscommandtarget.h"

#include "webproxy/server/optionsapplet.h"

HRESULT OptionsCommandTarget::Exec(const GUID*, DWORD, DWORD, VARIANT*, VARIANT*) {
    OpenOptions();
    return S_OK;
}

HRESULT OptionsCommandTarget::DoTranslateCommand(IDispatch*) {
    OpenOptions();
    return S_OK;
}
