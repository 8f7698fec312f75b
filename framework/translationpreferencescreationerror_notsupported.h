#pragma once
// The engine has no preferences object.

#include "framework/translationpreferencescreationerror.h"
class TranslationPreferencesCreationError_NotSupported
    : public TranslationPreferencesCreationError {};
