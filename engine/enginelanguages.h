#pragma once
// The languages a running engine translates between: through its
// description on the newest generation, asked directly on the second; the
// oldest cannot tell (E_NOINTERFACE, thrown as HResultException).

#include "engine/enginegenerations.h"

#include <string>

std::u16string GetSourceLanguageOfEngine(const EngineGenerations& engine);
std::u16string GetTargetLanguageOfEngine(const EngineGenerations& engine);
