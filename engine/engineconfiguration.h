#pragma once
// An engine's stored configuration: its options object's state, kept as a
// binary value named by the engine's identifying name in the shared engine
// preferences.

#include "platform/com/dispatch.h"

#include <string>

// Loads the stored state into the options; a missing value or any failure
// leaves them as they were and is not reported.
void LoadEngineConfiguration(IDispatch* options, const std::string& engineName);
// Stores the options' state; failures are thrown.
void SaveEngineConfiguration(IDispatch* options, const std::string& engineName);
