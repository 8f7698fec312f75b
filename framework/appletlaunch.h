#pragma once
// Starts an applet by ProgID on a caller's behalf, as the launcher does:
// creates it as a local server, forwards the command unchanged, asks for
// its window and brings that window to the front. Failures are reported as
// DISP_E_EXCEPTION with error information whose source is the ProgID of
// `reporter` (the launcher's class).

#include "platform/com/bstr.h"
#include "platform/com/guid.h"

#include <string>

HRESULT LaunchApplet(const std::u16string& progId, LONG command, BSTR text, BSTR enginePair,
                     REFCLSID reporter);
