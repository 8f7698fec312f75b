#pragma once
// The engine's preferences object could not be created.

class TranslationPreferencesCreationError {};
