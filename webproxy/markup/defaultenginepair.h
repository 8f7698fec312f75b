#pragma once
// The engine pair a private URL without an engine field translates with.

#include <string>

// "CurrentLanguagePair" of the web translator's engine preferences; empty
// when it has none yet.
std::string DefaultEnginePair();
