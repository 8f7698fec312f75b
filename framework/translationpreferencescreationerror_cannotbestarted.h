#pragma once
// The engine's options or preferences object could not be made.

#include "framework/translationpreferencescreationerror.h"
class TranslationPreferencesCreationError_CannotBeStarted
    : public TranslationPreferencesCreationError {};
