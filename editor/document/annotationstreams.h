#pragma once
// The workspace streams that carry what the document knows about words:
// "POSSettingsInfo" (the parts of speech the user set on source ranges),
// "DictionarySourceInfo" (the word alignment records of each sentence) and
// "DictionaryNames" (the names behind the records' dictionary IDs).
//
// The Stream... routines take the direction (true: write). Writing throws
// every failure. Reading is guarded: an error ends the stream, is logged once
// in the error window, and what was applied before it stays. Everything read
// is checked before it is applied or memory is taken for it: sentence
// indexes against the sentences, ranges against the sentence's text, counts
// against what the rest of the stream can hold.

#include "editor/document/sentencedatabase.h"
#include "framework/dictionarynameidmapping.h"
#include "framework/possettingitem.h"
#include "framework/wordalignmentrecord.h"
#include "platform/storage/stream.h"

class StreamReader;
class StreamWriter;
struct FrozenSentences;

#include <functional>
#include <memory>
#include <span>
#include <vector>

// A count, then that many (start, length) pairs; written with `shift`
// added to each start.
void WriteRangeList(StreamWriter& stream, std::span<const WordRange> ranges, int64_t shift = 0);
// Offset, length, the name as a wide string.
POSSettingItem ReadPOSSetting(StreamReader& stream);

// The writing halves of the first two routines below, into a writer, from
// the sentences as they were frozen; any thread may run them.
void WritePOSSettings(const FrozenSentences& frozen, StreamWriter& stream);
void WriteDictionarySources(const FrozenSentences& frozen, StreamWriter& stream);

void StreamPOSSettings(SentenceDatabase& database, bool writing, Stream& stream);
// Reading keeps the stream's bytes (DictionarySourcesReading).
void StreamDictionarySources(SentenceDatabase& database, bool writing, Stream& stream);
void StreamDictionaryNames(DictionaryNameIDMapping& names, bool writing, Stream& stream);
