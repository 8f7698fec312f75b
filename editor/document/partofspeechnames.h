#pragma once
// The names of parts of speech as the editor shows them: the engine's name
// of a part-of-speech code, and its display name in the UI language.

#include "engine/enginepartofspeechname.h"
#include "platform/com/dispatch.h"
#include "platform/win/wintypes.h"

#include <string>

// The known names ("Noun", "Verb" ...) in the UI language, "MiscOther" and
// "Unknown" as nothing, any other name as it is (8-bit, ANSI code page).
std::string GetPartOfSpeechDisplayName(IDispatch* engine, LONG partOfSpeech);
