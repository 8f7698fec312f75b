#pragma once
// The private fields in front of a real host: "f|" (a link made for a
// browser that does not use the proxy), an engine field (the pair with "_"
// for blanks, "-" and a number), one command, then the page-cache name.

#include "platform/win/wintypes.h"

#include <string>

constexpr int kCommandTranslatePage = 4001;
constexpr int kCommandHeadersAndAnchors = 4004;
constexpr int kCommandUntranslated = 4006;
constexpr int kCommandInterlinear = 4009;
constexpr int kCommandShowOptions = 5002;

// The code of the command the host starts with (after an optional "f|"),
// letters compared without case; 0 for none.
int CommandCodeOf(const std::string& host);
// The text of a command code ("TranslatePage|" ...), empty for 0.
const char* CommandText(int code);

// True when the host starts with an engine field, which sets the pair and
// (when it names one) the number. Otherwise the pair is the default and
// the number stays.
bool ParseEngineField(const std::string& host, std::string& enginePair, LONG& engineNumber);

// Not excluded from translation by the settings.
bool IsTranslatableHost(const std::string& host);

// The text before its last "."; all of it without one.
std::string StripExtension(const std::string& name);
