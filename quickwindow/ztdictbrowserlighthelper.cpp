/*
 * Connects on demand to the COM object named by the stored ProgID. Command and GetHwnd create it
 * on first use through CreateObject and then reuse it, so the ProgID has to be set and COM
 * initialised on the thread before either can succeed.
 */
#include "quickwindow/ztdictbrowserlighthelper.h"

#include "platform/com/activation.h"
#include "platform/com/classobjects.h"
#include "platform/com/combstr.h"

void CZtDictBrowserLightHelper::SetProgID(const std::u16string& progId) {
    if (progId != fProgID)
        fBrowser = nullptr;
    fProgID = progId;
}

bool CZtDictBrowserLightHelper::CreateObject() {
    CLSID clsid = GUID_NULL;
    if (FAILED(CLSIDFromProgID(fProgID.c_str(), &clsid)))
        return false;
    // Filled as a local first, so a failed creation leaves fBrowser as it was.
    ComPtr<IDravoAppletInterface> browser;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IidOf<IDravoAppletInterface>,
                                browser.putVoid())))
        return false;
    fBrowser = browser;
    return bool(fBrowser);
}

bool CZtDictBrowserLightHelper::Command(LONG command, const std::u16string& text1,
                                        const std::u16string& text2) {
    if (!fBrowser && !CreateObject())
        return false;
    return SUCCEEDED(fBrowser->Command(command, ComBstr(text1).get(), ComBstr(text2).get()));
}

bool CZtDictBrowserLightHelper::GetHwnd(LONG& window) {
    if (!fBrowser && !CreateObject())
        return false;
    return SUCCEEDED(fBrowser->GetHwnd(&window));
}
