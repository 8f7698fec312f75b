#pragma once
// The applet's class is not registered.

#include "framework/appletcreationerror.h"

class AppletCreationError_CannotBeFound : public AppletCreationError {
public:
    using AppletCreationError::AppletCreationError;
};
