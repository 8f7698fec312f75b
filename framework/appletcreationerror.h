#pragma once
// An applet could not be created or opened; it names the applet when the
// thrower knows it.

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
