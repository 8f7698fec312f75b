#pragma once
// The translation engine could not be found or started.

class TranslationEngineCreationError {};
