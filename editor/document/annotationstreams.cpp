#include "editor/document/annotationstreams.h"

#include "editor/document/checkedstream.h"
#include "editor/document/streamreader.h"
#include "editor/document/streamwriter.h"
#include "editor/document/workspacemessages.h"
#include "framework/textconversions.h"
#include "framework/wordrecordbounds.h"
#include "platform/com/hresultexception.h"

#include <algorithm>
#include <unordered_set>

namespace {

constexpr uint32_t kEndOfBlocks = 0xFFFFFFFF;
// The size of the shared part as it is written.
constexpr uint32_t kSharedPartSize = 16;

// The least each item can take in the stream.
constexpr uint64_t kRangeBytes = 8;
constexpr uint64_t kPOSItemBytes = 4 + 4 + 2;
constexpr uint64_t kWordRecordBytes = 4 + 4 + 4;

void ThrowBadStream() {
    throw HResultException(CONVERT10_E_STG_FMT);
}

// Both streams: blocks of (sentence index, count, items) in rising sentence
// order, ended by -1. `readItem` reads one item, `apply` gives a block's
// items to its sentence.
template <class ReadItem, class Apply>
void ReadSentenceBlocks(Stream& from, SentenceDatabase& database, uint64_t itemBytes,
                        ReadItem readItem, Apply apply) {
    StreamReader stream(from);
    bool first = true;
    uint32_t previous = 0;
    for (uint32_t index = stream.ReadLong(); index != kEndOfBlocks; index = stream.ReadLong()) {
        if ((!first && index <= previous) || index >= uint32_t(database.GetSentenceCount()))
            ThrowBadStream();
        const uint32_t count = stream.ReadLong();
        stream.CheckHolds(count, itemBytes);
        std::vector<decltype(readItem(stream))> items;
        items.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
            items.push_back(readItem(stream));
        apply(database.GetSentence(int32_t(index)), items);
        first = false;
        previous = index;
    }
}

// Blocks of the sentences whose `take` gives items; `writeItem` writes one.
template <class Take, class WriteItem>
void WriteSentenceBlocks(StreamWriter& stream, SentenceDatabase& database, Take take,
                         WriteItem writeItem) {
    for (int32_t index = 0; index < database.GetSentenceCount(); ++index) {
        const auto items = take(database.GetSentence(index));
        if (items.empty())
            continue;
        stream.WriteLong(uint32_t(index));
        stream.WriteLong(uint32_t(items.size()));
        for (const auto& item : items)
            writeItem(item);
    }
    stream.WriteLong(kEndOfBlocks);
    stream.Finish();
}

void WritePOSSettings(SentenceDatabase& database, Stream& to) {
    StreamWriter stream(to);
    WriteSentenceBlocks(
        stream, database, [](const SentenceInfo& sentence) { return sentence.GetPOSSettings(); },
        [&stream](const POSSettingItem& item) {
            stream.WriteLong(item.Start);
            stream.WriteLong(item.Length);
            stream.WriteWideString(item.name);
        });
}

void ReadPOSSettings(SentenceDatabase& database, Stream& stream) {
    ReadSentenceBlocks(stream, database, kPOSItemBytes, ReadPOSSetting,
                       [](SentenceInfo& sentence, std::vector<POSSettingItem>& items) {
                           // Settings must lie in the sentence's source text.
                           const uint64_t length = sentence.GetSrcText().size();
                           std::erase_if(items, [length](const POSSettingItem& item) {
                               if (uint64_t{item.Start} + item.Length <= length)
                                   return false;
                               LogWorkspaceLine(WorkspaceLine::POSSettings);
                               return true;
                           });
                           sentence.SetPOSSettings(items);
                       });
}

void WriteDictionarySources(SentenceDatabase& database, Stream& to) {
    StreamWriter stream(to);
    WriteSentenceBlocks(
        stream, database, [](const SentenceInfo& sentence) { return sentence.GetWordRecords(); },
        [&stream](const WordAlignmentRecord& record) {
            WriteRangeList(stream, record.srcRanges);
            WriteRangeList(stream, record.trgRanges);
            stream.WriteLong(kSharedPartSize);
            // A record without an entry is written as one without
            // dictionary, so that it does not read back as dictionary 0.
            const SharedWordEntry entry = record.GetEntryValues();
            for (uint32_t value :
                 {entry.DictID, entry.DictWordLen, entry.SrcPartOfSpeech, entry.TrgPartOfSpeech})
                stream.WriteLong(value);
        });
}

void ReadDictionarySources(SentenceDatabase& database, Stream& stream) {
    ReadSentenceBlocks(stream, database, kWordRecordBytes, ReadWordRecord,
                       [](SentenceInfo& sentence, std::vector<WordAlignmentRecord>& records) {
                           DropRecordsOutsideSentence(sentence.GetSrcText(), sentence.GetTrgText(),
                                                      records);
                           sentence.SetWordRecords(records);
                       });
}

void WriteDictionaryNames(const DictionaryNameIDMapping& names, Stream& stream) {
    const std::vector<std::string> texts = names.GetNames();
    const std::vector<int32_t> ids = names.GetIDs();
    WriteStreamLong(stream, uint32_t(texts.size()));
    WriteStreamLong(stream, uint32_t(texts.size()));
    for (const std::string& text : texts)
        WriteWideStringToStream(stream, MultiByteToWide(text));
    for (int32_t id : ids)
        WriteStreamLong(stream, uint32_t(id));
}

void ReadDictionaryNames(DictionaryNameIDMapping& names, Stream& stream) {
    names.Clear();
    const uint32_t count = ReadStreamLong(stream);
    const std::vector<std::u16string> texts = ReadWideStringList(stream);
    CheckStreamHolds(stream, count, 4);
    std::vector<int32_t> ids(count);
    for (int32_t& id : ids)
        id = int32_t(ReadStreamLong(stream));
    if (texts.size() != count)
        ThrowBadStream();
    // Looked up in sets: a table of many names must not take quadratic time.
    std::unordered_set<std::string> seenNames;
    // "No dictionary" is taken by no name.
    std::unordered_set<int32_t> seenIDs = {int32_t(kNoDictionaryID)};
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

void WriteRangeList(StreamWriter& stream, const std::vector<WordRange>& ranges) {
    stream.WriteLong(uint32_t(ranges.size()));
    for (const WordRange& range : ranges) {
        stream.WriteLong(range.Start);
        stream.WriteLong(range.Length);
    }
}

std::vector<WordRange> ReadRangeList(StreamReader& stream) {
    const uint32_t count = stream.ReadLong();
    stream.CheckHolds(count, kRangeBytes);
    std::vector<WordRange> ranges(count);
    for (WordRange& range : ranges) {
        range.Start = stream.ReadLong();
        range.Length = stream.ReadLong();
    }
    return ranges;
}

POSSettingItem ReadPOSSetting(StreamReader& stream) {
    POSSettingItem item;
    item.Start = stream.ReadLong();
    item.Length = stream.ReadLong();
    item.name = stream.ReadWideString();
    return item;
}

WordAlignmentRecord ReadWordRecord(StreamReader& stream) {
    std::vector<WordRange> srcRanges = ReadRangeList(stream);
    std::vector<WordRange> trgRanges = ReadRangeList(stream);
    const uint32_t sharedSize = stream.ReadLong();
    if (sharedSize < kSharedPartSize) {
        stream.Skip(sharedSize);
        return WordAlignmentRecord(std::move(srcRanges), std::move(trgRanges),
                                   SharedWordEntryRef());
    }
    SharedWordEntry entry;
    entry.DictID = stream.ReadLong();
    entry.DictWordLen = stream.ReadLong();
    entry.SrcPartOfSpeech = stream.ReadLong();
    entry.TrgPartOfSpeech = stream.ReadLong();
    stream.Skip(sharedSize - kSharedPartSize);
    return WordAlignmentRecord(std::move(srcRanges), std::move(trgRanges),
                               SharedWordEntryRef(entry));
}

void DropRecordsOutsideSentence(std::u16string_view source, std::u16string_view translation,
                                std::vector<WordAlignmentRecord>& records) {
    std::erase_if(records, [&](const WordAlignmentRecord& record) {
        if (RecordLiesWithin(record, source.size(), translation.size()))
            return false;
        LogWorkspaceLine(WorkspaceLine::DictionarySources);
        return true;
    });
}

void StreamPOSSettings(SentenceDatabase& database, bool writing, Stream& stream) {
    if (writing)
        WritePOSSettings(database, stream);
    else
        ReadLoggingErrors(WorkspaceLine::POSSettings, [&] { ReadPOSSettings(database, stream); });
}

void StreamDictionarySources(SentenceDatabase& database, bool writing, Stream& stream) {
    if (writing)
        WriteDictionarySources(database, stream);
    else
        ReadLoggingErrors(WorkspaceLine::DictionarySources,
                          [&] { ReadDictionarySources(database, stream); });
}

void StreamDictionaryNames(DictionaryNameIDMapping& names, bool writing, Stream& stream) {
    if (writing)
        WriteDictionaryNames(names, stream);
    else
        ReadLoggingErrors(WorkspaceLine::DictionaryNames,
                          [&] { ReadDictionaryNames(names, stream); });
}
