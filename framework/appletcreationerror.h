#pragma once
// Failures to find (not registered), start or create an applet, naming the
// applet when the thrower knows it.

#include <string>

class AppletCreationError {
public:
    explicit AppletCreationError(std::string appletName = {})
        : appletName_(std::move(appletName)) {}
    // May be empty.
    const std::string& appletName() const { return appletName_; }

private:
    std::string appletName_;
};

class AppletCreationError_CannotBeFound : public AppletCreationError {
public:
    using AppletCreationError::AppletCreationError;
};

class AppletCreationError_CannotBeStarted : public AppletCreationError {
public:
    using AppletCreationError::AppletCreationError;
};
