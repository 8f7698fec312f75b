#pragma once
// Failures to find, start or create the translation engine, its locator and
// its preferences (options) object. Each kind has its own message.

#include "platform/win/wintypes.h"

class TranslationEngineCreationError {};

class TranslationEngineCreationError_CannotBeStarted : public TranslationEngineCreationError {
public:
    explicit TranslationEngineCreationError_CannotBeStarted(LONG errorCode = -1)
        : errorCode_(errorCode) {}
    // -1 when there is none.
    LONG errorCode() const { return errorCode_; }

private:
    LONG errorCode_;
};

class TranslationEngineLocatorCreationError {};

class TranslationPreferencesCreationError {};
class TranslationPreferencesCreationError_CannotBeFound
    : public TranslationPreferencesCreationError {};
class TranslationPreferencesCreationError_NotSupported
    : public TranslationPreferencesCreationError {};
class TranslationPreferencesCreationError_CannotBeStarted
    : public TranslationPreferencesCreationError {};
