#pragma once
// The workspace streams that remember a document's engine:
// "TranslationEngineInfo3" (the pair, the preferences signature of its
// engine, and the engine's options when the document keeps them in the file)
// and the older "TranslationEngineInfo" (the engine's ID and its options).
// Options are the options object's IPersistStream data, to the end of the
// stream. Failures are thrown.

#include "engine/translationengineobjectsuite.h"
#include "platform/storage/stream.h"

#include <string>

// The options object saved into the stream at its position.
void WriteOptionsToStream(Stream& stream, IDispatch* options);
// When bytes follow the position, the options object is loaded from all of
// them; false when none follow.
bool LoadOptionsFromStream(Stream& stream, IDispatch* options);

// `pair` (ANSI code page), the signature of the engine the pair resolves to,
// and the options when given.
void WriteEngineInfoStream(Stream& stream, const std::string& pair, IDispatch* options);
// A suite for the stored pair, its engine started. When the engine's
// signature is the stored one, `keepInFile` tells whether options follow and
// the suite's options are loaded from them; otherwise it is left alone.
TranslationEngineObjectSuite ReadEngineInfoStream(Stream& stream, bool& keepInFile);

// The suite's engine ID and its options (a copy of the suite starts its engine
// when it has none).
void WriteEngineInfoStreamOld(Stream& stream, TranslationEngineObjectSuite suite);
