#pragma once
// What one translation takes from the engine's options object: the
// dictionaries, markup mode and the test-only fault switches.
//
// "StandInFaults" is a comma-separated list of:
//   noDone, doneAbnormal, twoSentences, charactersAfterSentence,
//   recordWithoutRanges, rangesOutOfRange, unknownDictID, startFails,
//   startFailsInDone (a start made while the engine says a Done),
//   translateStringFails, scanEndZero
// "StandInErrors" is a ';'-separated list of "severity:code:kind", kind one
// of text, hresult, field, two, none: each is reported through LogError
// when a translation starts.
// "StandInSynchronous" = "1" makes StartTranslation call back before it returns.
// "StandInInstalledDictionaries" = "0" or "1" turns the machine's dictionaries
// (MeCab, EDICT) off or on, whatever QN_STANDIN_INSTALLED_DICTIONARIES says.

#include "platform/com/dispatch.h"
#include "platform/engine/standin/catalog.h"
#include "platform/engine/standin/translator.h"

#include <string>
#include <vector>

struct ScriptedError {
    LONG severity = 3;
    LONG code = 0;
    std::u16string kind;
};

struct EngineSettings {
    // Read from `options` (any options object; null gives the defaults).
    EngineSettings(const EngineVersion& engine, IDispatch* options);

    bool hasFault(std::u16string_view fault) const;
    DictionarySet MakeDictionaries() const;
    Translator MakeTranslator() const;

    EngineVersion engine;
    std::vector<std::u16string> dictionaries;
    bool markup = false;
    bool synchronous = false;
    bool installedDictionaries = true;
    // "StandInFaults" split into its items.
    std::vector<std::u16string> faults;
    std::vector<ScriptedError> errors;
};

// Splits `text` at `separator`, dropping empty items.
std::vector<std::u16string> SplitList(std::u16string_view text, char16_t separator);
