#pragma once
// The applet's class is registered, but no object of it could be made.

#include "framework/appletcreationerror.h"

class AppletCreationError_CannotBeStarted : public AppletCreationError {
public:
    using AppletCreationError::AppletCreationError;
};
