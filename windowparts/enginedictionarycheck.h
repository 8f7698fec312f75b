#pragma once
// The user dictionaries of an engine's options, each loaded once for a
// check when the windows take the options. A dictionary that fails is
// reported and stays in the list: a file briefly out of reach must not be
// dropped from the user's saved configuration.

#include "platform/com/dispatch.h"
#include "platform/ui/hwnd.h"

#include <string>
#include <vector>

// The names of the list (ANSI) whose check failed, in list order.
std::vector<std::string> CheckEngineDictionaries(IDispatch* options);

// "Attempt to load dictionary <name> failed. ...", the name without its
// "file:///" or "builtin://".
std::u16string DictionaryLoadFailureText(const std::string& name);

// Checks, and shows one alert (302) per dictionary that failed.
void CheckAndReportEngineDictionaries(IDispatch* options, HWND owner);
