#pragma once
// The workspace streams of a document's text and sentences: "SrcText" and
// "TrgText" (each side's text without the separators between sentences),
// "SentenceBoundaries" (where every sentence ends on both sides),
// "SentenceInfoState" and "SentenceInfoState2" (the sentences' flags).
//
// The routines take the direction (true: write). Writing throws every
// failure; so does reading the texts. Reading the boundaries and the flags is
// guarded: an error ends the stream, is logged once in the error window, and
// what was applied before it stays.

#include "editor/document/sentencedatabase.h"
#include "platform/storage/storage.h"
#include "platform/storage/stream.h"

#include <functional>

// Told of each slice of text read or written (in UTF-16 units), so that long
// work can show how far it has come.
using TextProgress = std::function<void(size_t units)>;

class SentenceTextLengths;
class StreamWriter;
struct FrozenSentences;

// The writing halves of the routines below, into a writer, from the
// sentences as they were frozen; any thread may run them. The texts and the
// boundaries throw FrozenSentences::OutOfOrder as it says.
void WriteTextStore(const FrozenSentences& frozen, bool source, StreamWriter& stream,
                    const TextProgress& progress = {});
void WriteSentenceBoundaries(const FrozenSentences& frozen, StreamWriter& stream);
void WriteSentenceState(const FrozenSentences& frozen, StreamWriter& stream);
void WriteSentenceState2(const FrozenSentences& frozen, StreamWriter& stream);
// write(frozen, writer) through a writer of `stream`, the database's
// sentences frozen (again one by one when they are out of order).
void WritingFrozen(SentenceDatabase& database, Stream& stream,
                   const std::function<void(const FrozenSentences&, StreamWriter&)>& write);

// Reading replaces the side's whole text; the document must hold one
// sentence, which then covers it.
void StreamTextStore(SentenceDatabase& database, bool source, bool writing, Stream& stream,
                     const TextProgress& progress = {});
// Reading splits the document's one sentence at every end but the last.
// Ends must rise on both sides and lie within the text; the first that does
// not ends the stream.
void StreamSentenceBoundaries(SentenceDatabase& database, bool writing, Stream& stream);
// The flags streams "SentenceInfoState" and "SentenceInfoState2" of a
// workspace, read before its sentences are made so that each is made with
// its flags. A missing stream keeps no flags; so does a damaged one, which
// is logged only by LogDamagedSentenceStates, where the open logs it.
struct StoredSentenceStates {
    std::vector<BYTE> flags;
    std::vector<BYTE> flags2;
    bool flagsDamaged = false;
    bool flags2Damaged = false;
};
StoredSentenceStates ReadStoredSentenceStates(Storage& root);
void LogDamagedSentenceStates(const StoredSentenceStates& states);
// The texts and the boundaries in one pass, as a workspace is opened: each
// side's text is read with its separators put in place on the way, and the
// sentences are made at once, each with its stored flags as the two reads
// of the flags streams below, one after the other, would leave them. The
// same errors as the texts and the boundaries apart. Given `lengths`, it
// gets the sentences' text lengths where the sentences were made from the
// stored ends, which costs nothing then (else it is left empty).
void ReadTextsAndBoundaries(SentenceDatabase& database, Stream& source, Stream& translation,
                            Stream& boundaries, const StoredSentenceStates& states = {},
                            const TextProgress& progress = {},
                            SentenceTextLengths* lengths = nullptr);
// Entries past the last sentence are ignored.
void StreamSentenceState(SentenceDatabase& database, bool writing, Stream& stream);
void StreamSentenceState2(SentenceDatabase& database, bool writing, Stream& stream);
