#pragma once
// Starting another applet of the suite by its ProgID and handing it a text
// and an engine pair through its applet interface, with failures told apart
// so that the user learns which step failed.

#include "platform/com/comptr.h"
#include "platform/engine/appletinterface.h"

#include <string>

// The applet's object, asked for its applet interface. Throws
// AppletCreationError_CannotBeFound when the ProgID is not registered,
// AppletCreationError_CannotBeStarted when no object could be made and
// AppletCreationError when it lacks the applet interface; each names the
// applet by `appletName`.
ComPtr<IDravoAppletInterface> StartApplet(const std::u16string& progId, DWORD context,
                                          const std::string& appletName);

// Command(0, text, enginePair) on it; a failed HRESULT is thrown as int32_t.
void SendAppletCommand(IDravoAppletInterface& applet, const std::u16string& text,
                       const std::u16string& enginePair);
