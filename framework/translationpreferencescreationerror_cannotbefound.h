#pragma once
// The preferences object's class is not registered.

#include "framework/translationpreferencescreationerror.h"
class TranslationPreferencesCreationError_CannotBeFound
    : public TranslationPreferencesCreationError {};
