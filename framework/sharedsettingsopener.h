#pragma once
// Opening the shared-settings editor: through the launcher when it is
// installed, else by creating the settings editor's applet directly.

// Throws a failed HRESULT (as a bare 32-bit value), or
// AppletCreationError_CannotBeFound / _CannotBeStarted with an empty name.
void OpenSharedSettings();
