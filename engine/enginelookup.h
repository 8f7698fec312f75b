#pragma once
// Turning a language pair into an engine description: through the engines
// chosen in the shared engine preferences, or the locator's defaults. Each
// look-up creates its own locator, so it sees the engines installed now.

#include "engine/translationengineinfoptr.h"

#include <string>
#include <string_view>
#include <vector>

// The description of one version of an engine, or of its latest one; the
// null pair when it is not installed.
TranslationEngineInfoPtr FindEngineByFullName(const std::string& engine, const std::string& version,
                                              bool latest);

// The chosen engines' full names, "EngineConfig_0", "EngineConfig_1", ... of
// the shared engine preferences.
std::vector<std::string> LoadEngineList();

// The first chosen engine for the pair, else the locator's default engine
// for it; the null pair when nothing fits.
TranslationEngineInfoPtr ResolveEngineForPair(std::string_view pair);
// The same with the chosen engines given.
TranslationEngineInfoPtr ResolveEngineForPairIn(const std::vector<std::string>& engineList,
                                                std::string_view pair);

// The default engine of the pair, or of the first installed pair when it
// is not installed; throws E_NOINTERFACE when no pair or engine is installed.
TranslationEngineInfoPtr FindEngineInfoForPair(std::string_view pair);
