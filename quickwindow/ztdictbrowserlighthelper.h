#pragma once
// The window's own connection to the dictionary browser for looking a word
// up: the browser made by the stored ProgID, through its applet interface.

#include "platform/com/comptr.h"
#include "platform/engine/appletinterface.h"

#include <string>

class CZtDictBrowserLightHelper {
public:
    // The ProgID of the next object; a held object made by another one is
    // released.
    void SetProgID(const std::u16string& progId);
    const std::u16string& GetProgID() const { return fProgID; }
    bool HoldsObject() const { return bool(fBrowser); }

    // True when an object is held afterwards.
    bool CreateObject();
    bool Command(LONG command, const std::u16string& text1, const std::u16string& text2);
    bool GetHwnd(LONG& window);

private:
    std::u16string fProgID;
    ComPtr<IDravoAppletInterface> fBrowser;
};
