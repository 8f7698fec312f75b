#pragma once
// Starting an applet of the suite (or an outside one) by ProgID on a
// caller's behalf: the applet made through COM, its Command, and its window
// (GetHwnd's answer) brought to the front.

#include "platform/com/bstr.h"
#include "platform/com/classobjects.h"
#include "platform/com/comptr.h"
#include "platform/com/guid.h"
#include "platform/engine/appletinterface.h"

#include <string>

// As the launcher does it: the applet made as a local server, the command
// forwarded unchanged, its window brought forward. Failures are reported as
// DISP_E_EXCEPTION with error information whose source is the ProgID of
// `reporter` (the launcher's class); an empty ProgID starts nothing.
HRESULT LaunchApplet(const std::u16string& progId, LONG command, BSTR text, BSTR enginePair,
                     REFCLSID reporter);

// The applet's object in the class contexts given; null when the ProgID is
// not registered or no object with the applet interface can be made.
ComPtr<IDravoAppletInterface> CreateApplet(const std::u16string& progId,
                                           DWORD context = CLSCTX_ALL);

// Command with the arguments as given, then GetHwnd; a window it names is
// brought to the front. The first failing HRESULT.
HRESULT CommandApplet(IDravoAppletInterface& applet, LONG command, BSTR text, BSTR pair);

// Brings the applet window that GetHwnd gave to the front (a window of
// another program through the window manager); 0 brings nothing.
void BringAppletWindowForward(LONG window);
