#pragma once
// The engine a user's programs translate with at once: on the first start
// of any program that translates (no engine locator registered, or its
// library gone), the stand-in engine's server library registers its classes
// for the user; later starts find it and do nothing.

#include <string>

// Where the stand-in's server library is: the file QN_STANDIN_ENGINE_LIBRARY
// names, else where the build put it.
std::string StandInEngineLibraryPath();
// True when an engine locator is registered (before or now).
bool EnsureTranslationEngineRegistered();
