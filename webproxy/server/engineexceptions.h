#pragma once
// Failures of the translation engine on the way to a connection's error page.

#include <string>

// The engine failed; carries what it logged.
class ExceptionFromEngine {
public:
    explicit ExceptionFromEngine(std::u16string message) : message(std::move(message)) {}
    std::u16string message;
};

// The engine could not be made ready.
class CannotStartEngineException {};
