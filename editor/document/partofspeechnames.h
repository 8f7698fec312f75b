#pragma once
// The names of parts of speech as the editor shows them: the engine's name
// of a part-of-speech code, and its display name in the UI language.

#include "platform/com/dispatch.h"
#include "platform/win/wintypes.h"

#include <string>

// Through the engine's part-of-speech naming interface; empty when the
// engine has none or the call fails.
std::u16string GetEnginePartOfSpeechName(IDispatch* engine, LONG partOfSpeech);
// The known names ("Noun", "Verb" ...) in the UI language, "MiscOther" and
// "Unknown" as nothing, any other name as it is (8-bit, ANSI code page).
std::string GetPartOfSpeechDisplayName(IDispatch* engine, LONG partOfSpeech);
