#pragma once
// Starting an applet of the suite (or an outside one) by ProgID and showing
// it: Command, then its window brought to the front.

#include "platform/com/comptr.h"
#include "platform/engine/appletinterface.h"

#include <string>

// The applet's object (any class context); null when the ProgID is not
// registered or no object with the applet interface can be made.
ComPtr<IDravoAppletInterface> CreateApplet(const std::u16string& progId);

// Command with the arguments as given, then GetHwnd; a window it names is
// brought to the front. The first failing HRESULT.
HRESULT CommandApplet(IDravoAppletInterface& applet, LONG command, BSTR text, BSTR pair);
