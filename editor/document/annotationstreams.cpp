/*
 * Writes the sentences' part-of-speech settings and word records and the table of dictionary names
 * to workspace streams, and reads them back. The first two share a layout of sentence blocks in
 * rising order with an end marker, and are written from a frozen copy of the sentences. Settings
 * and names are parsed here and checked before they are applied, while word records read from a
 * stream are handed to DictionarySourcesReading, which keeps their bytes. Writing can therefore
 * copy such a block back unchanged, decode it first, or encode records held in memory.
 */
#include "editor/document/annotationstreams.h"

#include "editor/document/checkedstream.h"
#include "editor/document/dictionarysourcesreading.h"
#include "editor/document/frozensentences.h"
#include "editor/document/keptwordrecords.h"
#include "editor/document/packedwordrecords.h"
#include "editor/document/sentenceblocks.h"
#include "editor/document/sentencestreams.h"
#include "editor/document/streamreader.h"
#include "editor/document/streamwriter.h"
#include "editor/document/workspacemessages.h"
#include "framework/textconversions.h"
#include "platform/com/hresultexception.h"

#include <algorithm>
#include <unordered_set>

namespace {

// The least each item can take in the stream.
constexpr uint64_t kPOSItemBytes = 4 + 4 + 2;

// Thrown only while reading settings or names, both of which run inside ReadLoggingErrors.
void ThrowBadStream() {
    throw HResultException(CONVERT10_E_STG_FMT);
}

// Both streams: blocks of (sentence index, count, items) in rising sentence
// order, ended by -1. `readBlock(stream, sentence, count)` reads a block's
// items and gives them to its sentence.
template <class ReadBlock>
void ReadSentenceBlocks(Stream& from, SentenceDatabase& database, uint64_t itemBytes,
                        ReadBlock readBlock) {
    StreamReader stream(from);
    bool first = true;
    uint32_t previous = 0;
    for (uint32_t index = stream.ReadLong(); index != kEndOfBlocks; index = stream.ReadLong()) {
        // Indexes must rise strictly, so no sentence gets two blocks. The flag lets the first
        // block be sentence 0, which would otherwise fail against the initial previous of 0.
        if ((!first && index <= previous) || index >= uint32_t(database.GetSentenceCount()))
            ThrowBadStream();
        const uint32_t count = stream.ReadLong();
        // Must come before the block is read, because the callback reserves memory for count
        // items.
        stream.CheckHolds(count, itemBytes);
        readBlock(stream, database.GetSentence(int32_t(index)), count);
        first = false;
        previous = index;
    }
}

// Blocks of the sentences in `kept` (rising indexes, each with items):
// `items(k)` gives the items of one, `writeItem` writes one.
template <class Kept, class Items, class WriteItem>
void WriteSentenceBlocks(StreamWriter& stream, const std::vector<Kept>& kept, Items items,
                         WriteItem writeItem) {
    for (const Kept& sentence : kept) {
        const auto& those = items(sentence);
        stream.WriteLong(uint32_t(sentence.index));
        stream.WriteLong(uint32_t(those.size()));
        for (const auto& item : those)
            writeItem(item);
    }
    // Written even when there are no blocks; an empty stream consists of this marker alone.
    stream.WriteLong(kEndOfBlocks);
}

} // namespace

void WritePOSSettings(const FrozenSentences& frozen, StreamWriter& stream) {
    WriteSentenceBlocks(
        stream, frozen.settings,
        [](const FrozenSentences::Settings& sentence) -> const std::vector<POSSettingItem>& {
            // The explicit reference return type avoids copying the list for each sentence.
            return sentence.items;
        },
        [&stream](const POSSettingItem& item) {
            stream.WriteLong(item.Start);
            stream.WriteLong(item.Length);
            stream.WriteWideString(item.name);
        });
}

namespace {

void ReadPOSSettings(SentenceDatabase& database, Stream& stream) {
    ReadSentenceBlocks(stream, database, kPOSItemBytes,
                       [](StreamReader& stream, SentenceInfo& sentence, uint32_t count) {
                           std::vector<POSSettingItem> items;
                           items.reserve(count);
                           for (uint32_t i = 0; i < count; ++i)
                               items.push_back(ReadPOSSetting(stream));
                           // Settings must lie in the sentence's source text.
                           const uint64_t length = sentence.GetSrcText().size();
                           // The sum is taken in 64 bits: in 32 bits, start 0xFFFFFFFF with length
                           // 2 would wrap to 1 and pass. A range ending exactly at the text's end
                           // stays.
                           std::erase_if(items, [length](const POSSettingItem& item) {
                               if (uint64_t{item.Start} + item.Length <= length)
                                   return false;
                               // One line for each dropped item; the rest of the block is still
                               // used.
                               LogWorkspaceLine(WorkspaceLine::POSSettings);
                               return true;
                           });
                           sentence.SetPOSSettings(items);
                       });
}

} // namespace

namespace {

// One sentence's records, each side's ranges moved by `shifts` (translation,
// source); a range a shift would put before the sentence start leaves its
// record out, as GetWordRecords leaves it out.
void WriteSentenceRecords(StreamWriter& stream, uint32_t index, const PackedWordRecords& words,
                          const int64_t shifts[2]) {
    // Start 3 with shift -5 would land at -2, so the record does not fit. The bool doubles as the
    // index into shifts: false is the translation, true the source.
    auto fits = [&](const PackedWordRecords::View& record) {
        for (bool source : {false, true})
            for (const WordRange& range : source ? record.src : record.trg)
                if (int64_t{range.Start} + shifts[source] < 0)
                    return false;
        return true;
    };
    // Shifts are seldom below 0, and then only after the sentences
    // were taken apart and put together again.
    const bool allFit = shifts[0] >= 0 && shifts[1] >= 0;
    // The count precedes the records in the stream, so records that don't fit must be counted out
    // in a pass of their own. Both passes have to use the same test, or a reader would lose its
    // place.
    uint32_t count = allFit ? uint32_t(words.size()) : 0;
    if (!allFit)
        words.Visit([&](const PackedWordRecords::View& record) { count += fits(record); });
    // A sentence with no record left gets no block at all.
    if (count == 0)
        return;
    stream.WriteLong(index);
    stream.WriteLong(count);
    words.Visit([&](const PackedWordRecords::View& record) {
        if (!allFit && !fits(record))
            return;
        // The source ranges come first in the stream, although the translation comes first in
        // shifts.
        WriteRangeList(stream, record.src, shifts[true]);
        WriteRangeList(stream, record.trg, shifts[false]);
        stream.WriteLong(kSharedPartSize);
        // A record without an entry is written as one without
        // dictionary, so that it does not read back as dictionary 0.
        const SharedWordEntry& entry = record.entry;
        for (uint32_t value :
             {entry.DictID, entry.DictWordLen, entry.SrcPartOfSpeech, entry.TrgPartOfSpeech})
            stream.WriteLong(value);
    });
}

} // namespace

void WriteDictionarySources(const FrozenSentences& frozen, StreamWriter& stream) {
    for (const FrozenSentences::Words& sentence : frozen.words) {
        const uint32_t index = uint32_t(sentence.index);
        // Records held in memory may have moved since their ranges were stored, so they are
        // written with the sentence's shifts.
        if (sentence.keptMark == KeptWordRecords::kNone) {
            WriteSentenceRecords(stream, index, sentence.records, sentence.shifts);
            continue;
        }
        // Records kept as they were read go back as they were read.
        if (KeptWordRecords::IsVerbatim(sentence.keptMark)) {
            // Only the sentence index is written anew; the block's bytes bring their own record
            // count.
            const std::span<const uint8_t> block = frozen.kept->Block(sentence.keptMark);
            stream.WriteLong(index);
            stream.Write(block.data(), block.size());
            continue;
        }
        // Kept records that can't be copied as they are get decoded against the sentence's kept
        // lengths and encoded again. Their ranges already count from the sentence start, hence the
        // zero shifts.
        PackedWordRecords decoded;
        frozen.kept->Decode(sentence.keptMark, sentence.keptLengths, decoded);
        const int64_t fromStart[2] = {0, 0};
        WriteSentenceRecords(stream, index, decoded, fromStart);
    }
    stream.WriteLong(kEndOfBlocks);
}

namespace {

void WriteDictionaryNames(const DictionaryNameIDMapping& names, Stream& stream) {
    const std::vector<std::string> texts = names.GetNames();
    const std::vector<int32_t> ids = names.GetIDs();
    // The count appears twice: once for the table, and once as the head of the string list that
    // ReadWideStringList reads back.
    WriteStreamLong(stream, uint32_t(texts.size()));
    WriteStreamLong(stream, uint32_t(texts.size()));
    for (const std::string& text : texts)
        WriteWideStringToStream(stream, MultiByteToWide(text));
    for (int32_t id : ids)
        WriteStreamLong(stream, uint32_t(id));
}

void ReadDictionaryNames(DictionaryNameIDMapping& names, Stream& stream) {
    // Cleared first, so a stream that fails leaves an empty table, not the old names.
    names.Clear();
    const uint32_t count = ReadStreamLong(stream);
    const std::vector<std::u16string> texts = ReadWideStringList(stream);
    // Checked before the vector is allocated, at four bytes an ID.
    CheckStreamHolds(stream, count, 4);
    std::vector<int32_t> ids(count);
    for (int32_t& id : ids)
        id = int32_t(ReadStreamLong(stream));
    // Names and IDs are paired by position, so nothing is added unless both lists have the same
    // length.
    if (texts.size() != count)
        ThrowBadStream();
    // Looked up in sets: a table of many names must not take quadratic time.
    std::unordered_set<std::string> seenNames;
    // "No dictionary" is taken by no name.
    std::unordered_set<int32_t> seenIDs = {int32_t(kNoDictionaryID)};
    // The first entry wins: names A, B, A with IDs 1, 2, 3 leave A=1 and B=2. A refused entry
    // enters neither set, so its name or ID can still be taken by a later one. Names are compared
    // after conversion to the code page, as the table stores them.
    for (uint32_t i = 0; i < count; ++i) {
        const std::string name = WideToMultiByte(texts[i]);
        if (seenNames.contains(name)) {
            LogWorkspaceLine(WorkspaceLine::DuplicateDictionaryName);
        } else if (seenIDs.contains(ids[i])) {
            LogWorkspaceLine(WorkspaceLine::DuplicateDictionaryID);
        } else {
            names.Add(name, ids[i]);
            seenNames.insert(name);
            seenIDs.insert(ids[i]);
        }
    }
}

} // namespace

void WriteRangeList(StreamWriter& stream, std::span<const WordRange> ranges, int64_t shift) {
    stream.WriteLong(uint32_t(ranges.size()));
    for (const WordRange& range : ranges) {
        // The caller must make sure that the shifted start is not negative; the cast would turn -1
        // into 0xFFFFFFFF.
        stream.WriteLong(uint32_t(int64_t{range.Start} + shift));
        stream.WriteLong(range.Length);
    }
}

// Takes the range unchecked, since only the caller knows the sentence's text.
POSSettingItem ReadPOSSetting(StreamReader& stream) {
    POSSettingItem item;
    item.Start = stream.ReadLong();
    item.Length = stream.ReadLong();
    item.name = stream.ReadWideString();
    return item;
}

void StreamPOSSettings(SentenceDatabase& database, bool writing, Stream& stream) {
    if (writing)
        WritingFrozen(database, stream, WritePOSSettings);
    else
        ReadLoggingErrors(WorkspaceLine::POSSettings, [&] { ReadPOSSettings(database, stream); });
}

// No ReadLoggingErrors here, unlike its two neighbours: faults in this stream are logged below the
// Keep call.
void StreamDictionarySources(SentenceDatabase& database, bool writing, Stream& stream) {
    if (writing)
        WritingFrozen(database, stream, WriteDictionarySources);
    else
        DictionarySourcesReading(stream).Keep(database, {});
}

void StreamDictionaryNames(DictionaryNameIDMapping& names, bool writing, Stream& stream) {
    if (writing)
        WriteDictionaryNames(names, stream);
    else
        ReadLoggingErrors(WorkspaceLine::DictionaryNames,
                          [&] { ReadDictionaryNames(names, stream); });
}
