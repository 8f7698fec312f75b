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

#include <string_view>
#include <vector>

// A count, then that many (start, length) pairs.
void WriteRangeList(StreamWriter& stream, const std::vector<WordRange>& ranges);
std::vector<WordRange> ReadRangeList(StreamReader& stream);
// Offset, length, the name as a wide string.
POSSettingItem ReadPOSSetting(StreamReader& stream);
// Source ranges, translation ranges, the size of the shared part and the
// shared part: 16 bytes or more give the entry (the rest is skipped), fewer
// give a record without dictionary.
WordAlignmentRecord ReadWordRecord(StreamReader& stream);
// Removes every record with a range outside its side's text, logging each.
void DropRecordsOutsideSentence(std::u16string_view source, std::u16string_view translation,
                                std::vector<WordAlignmentRecord>& records);

void StreamPOSSettings(SentenceDatabase& database, bool writing, Stream& stream);
void StreamDictionarySources(SentenceDatabase& database, bool writing, Stream& stream);
void StreamDictionaryNames(DictionaryNameIDMapping& names, bool writing, Stream& stream);
