#pragma once
// The engine locator could not be created or opened.

class TranslationEngineLocatorCreationError {};
