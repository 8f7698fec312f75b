#pragma once
// The engine's own name of a part-of-speech code ("Noun", "Verb", ...).

#include "platform/com/dispatch.h"
#include "platform/win/wintypes.h"

#include <string>

// Through the engine's part-of-speech naming interface; empty when the
// engine has none or the call fails.
std::u16string GetEnginePartOfSpeechName(IDispatch* engine, LONG partOfSpeech);
