#include "editor/document/keptwordrecords.h"

#include "editor/document/sentenceblocks.h"

#include "platform/com/hresultexception.h"

#include <algorithm>
#include <cstring>

namespace {

// The least a record and a range take.
constexpr uint64_t kRecordBytes = 4 + 4 + 4;
constexpr uint64_t kRangeBytes = 8;
// Marks count in 32 bits, with room for kNone.
constexpr uint64_t kMostBytes = 0xFFFFFFF0;

[[noreturn]] void ThrowBadStream() {
    throw HResultException(CONVERT10_E_STG_FMT);
}

// Reads 32-bit values from the kept bytes; running past their end, or past
// the bytes that came in, is a damaged stream.
class Cursor {
public:
    Cursor(std::span<const uint8_t> bytes, size_t at,
           const KeptWordRecords::Arrived* arrived = nullptr)
        : fBytes(bytes), fAt(at), fIn(arrived && *arrived ? 0 : bytes.size()), fArrived(arrived) {}

    uint32_t Long() {
        if (fBytes.size() - fAt < sizeof(uint32_t))
            ThrowBadStream();
        Await(sizeof(uint32_t));
        return UncheckedLong();
    }
    // A value CheckHolds has found room for.
    uint32_t UncheckedLong() {
        uint32_t value;
        std::memcpy(&value, fBytes.data() + fAt, sizeof value);
        fAt += sizeof value;
        return value;
    }
    // Where the next value lies; CheckHolds has found room for what is read there.
    const uint8_t* Here() const { return fBytes.data() + fAt; }
    void Skip(uint64_t count) {
        CheckHolds(count, 1);
        fAt += size_t(count);
    }
    // Also waits for them to come in.
    void CheckHolds(uint64_t count, uint64_t bytesEach) {
        if (count > (fBytes.size() - fAt) / bytesEach)
            ThrowBadStream();
        Await(size_t(count * bytesEach));
    }
    size_t At() const { return fAt; }
    // The end of the bytes that have come in.
    const uint8_t* ComeEnd() const { return fBytes.data() + fIn; }
    // To a place within them.
    void MoveTo(const uint8_t* at) { fAt = size_t(at - fBytes.data()); }
    // Waits for more bytes; there being none to come is a damaged stream.
    void AwaitMore() {
        if (fIn == fBytes.size())
            ThrowBadStream();
        const size_t in = (*fArrived)(fIn + 1);
        if (in <= fIn)
            ThrowBadStream();
        fIn = in;
    }

private:
    // Within the bytes, as checked before.
    void Await(size_t bytes) {
        if (fAt + bytes > fIn) [[unlikely]] {
            fIn = (*fArrived)(fAt + bytes);
            if (fAt + bytes > fIn)
                ThrowBadStream();
        }
    }

    std::span<const uint8_t> fBytes;
    size_t fAt;
    // The bytes that have come in.
    size_t fIn;
    const KeptWordRecords::Arrived* fArrived;
};

struct RecordRead {
    // Every range lies within the lengths (when they are given).
    bool within = true;
    bool hasEntry = false;
    SharedWordEntry entry;
};

// One record decoded: source ranges, translation ranges, the shared part.
// The ranges go into `ranges` (translation, source).
RecordRead ReadRecord(Cursor& cursor, const size_t* lengths, std::vector<WordRange>* ranges) {
    RecordRead read;
    for (bool source : {true, false}) {
        const uint32_t count = cursor.Long();
        cursor.CheckHolds(count, kRangeBytes);
        ranges[source].clear();
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t start = cursor.UncheckedLong();
            const WordRange range{start, cursor.UncheckedLong()};
            if (lengths && uint64_t{range.Start} + range.Length > lengths[source])
                read.within = false;
            ranges[source].push_back(range);
        }
    }
    const uint32_t sharedSize = cursor.Long();
    if (sharedSize < kSharedPartSize) {
        cursor.Skip(sharedSize);
        return read;
    }
    read.hasEntry = true;
    read.entry.DictID = cursor.Long();
    read.entry.DictWordLen = cursor.Long();
    read.entry.SrcPartOfSpeech = cursor.Long();
    read.entry.TrgPartOfSpeech = cursor.Long();
    cursor.Skip(sharedSize - kSharedPartSize);
    return read;
}

// Records passed over as ReadRecord reads them, up to `count` and as many
// as lie whole within [at, end); `at` moves past them. `reach` (translation,
// source) grows to the farthest end of their ranges; `entrySized` stays true
// while each shared part is the entry's size. Returns how many were passed.
uint32_t SkimWithin(const uint8_t*& at, const uint8_t* end, uint32_t count, uint64_t reach[2],
                    bool& entrySized) {
    const uint8_t* p = at;
    auto take = [&](uint32_t& value) {
        if (end - p < ptrdiff_t(sizeof value))
            return false;
        std::memcpy(&value, p, sizeof value);
        p += sizeof value;
        return true;
    };
    // A side's ranges: their count, then start and length pairs.
    auto ranges = [&](uint64_t& farthest) {
        uint32_t ranges = 0;
        if (!take(ranges) || ranges > uint64_t(end - p) / kRangeBytes)
            return false;
        for (uint32_t i = 0; i < ranges; ++i, p += kRangeBytes) {
            uint32_t startAndLength[2];
            std::memcpy(startAndLength, p, sizeof startAndLength);
            farthest = std::max(farthest, uint64_t{startAndLength[0]} + startAndLength[1]);
        }
        return true;
    };
    uint64_t translation = reach[0];
    uint64_t source = reach[1];
    bool sized = entrySized;
    uint32_t passed = 0;
    for (; passed < count; ++passed) {
        uint32_t sharedSize = 0;
        if (!ranges(source) || !ranges(translation) || !take(sharedSize) ||
            sharedSize > uint64_t(end - p))
            break;
        sized &= sharedSize == kSharedPartSize;
        p += sharedSize;
        at = p;
        // Only the records passed whole count.
        reach[0] = translation;
        reach[1] = source;
        entrySized = sized;
    }
    return passed;
}

// `count` records passed over, without keeping anything: whether each
// shared part is the entry's size. Opening walks a million of them, so the
// bytes are read where they lie, and the cursor is asked for more only where
// a record runs past those that have come.
bool SkimRecords(Cursor& cursor, uint32_t count, uint64_t reach[2]) {
    bool entrySized = true;
    for (;;) {
        const uint8_t* at = cursor.Here();
        count -= SkimWithin(at, cursor.ComeEnd(), count, reach, entrySized);
        cursor.MoveTo(at);
        if (count == 0)
            return entrySized;
        cursor.AwaitMore();
    }
}

// One record passed over: whether its ranges lie within `lengths`.
bool RecordWithin(Cursor& cursor, const size_t lengths[2]) {
    uint64_t reach[2] = {0, 0};
    SkimRecords(cursor, 1, reach);
    return reach[0] <= lengths[0] && reach[1] <= lengths[1];
}

uint32_t Reach32(uint64_t reach) {
    return uint32_t(std::min<uint64_t>(reach, UINT32_MAX));
}

size_t OffsetOf(uint32_t mark) {
    return size_t(mark & ~uint32_t{3});
}

} // namespace

KeptWordRecords::Walked KeptWordRecords::Walk(const Arrived& arrived) const {
    Walked walked;
    try {
        if (fBytes.size() > kMostBytes)
            ThrowBadStream();
        Cursor cursor(fBytes, 0, &arrived);
        bool first = true;
        uint32_t previous = 0;
        for (uint32_t index = cursor.Long(); index != kEndOfBlocks; index = cursor.Long()) {
            if (!first && index <= previous)
                ThrowBadStream();
            const uint32_t at = uint32_t(cursor.At());
            const uint32_t count = cursor.Long();
            cursor.CheckHolds(count, kRecordBytes);
            uint64_t reach[2] = {0, 0};
            const bool entrySized = SkimRecords(cursor, count, reach);
            // Empty blocks take no room here, however many a damaged stream holds.
            if (count > 0)
                walked.blocks.push_back(
                    {index, at, count, {Reach32(reach[0]), Reach32(reach[1])}, entrySized});
            walked.sentences = uint64_t{index} + 1;
            walked.end = cursor.At();
            first = false;
            previous = index;
        }
    } catch (...) {
        walked.fault = std::current_exception();
    }
    return walked;
}

void KeptWordRecords::Index(const Walked& walked, const Indexing& indexing) const {
    size_t told = 0;
    for (size_t b = 0; b < walked.blocks.size(); ++b) {
        const Walked::Block& block = walked.blocks[b];
        if (block.sentence >= indexing.sentences)
            ThrowBadStream();
        size_t lengths[2];
        indexing.lengths(block.sentence, lengths);
        uint32_t kept = block.count;
        bool verbatim = block.entrySized;
        // Only a block that reaches beyond its sentence is looked at again,
        // record by record.
        if (block.reach[0] > lengths[0] || block.reach[1] > lengths[1]) {
            verbatim = false;
            Cursor cursor(fBytes, block.at + sizeof(uint32_t));
            for (uint32_t i = 0; i < block.count; ++i) {
                if (RecordWithin(cursor, lengths))
                    continue;
                --kept;
                if (indexing.dropped)
                    indexing.dropped();
            }
        }
        if (kept > 0)
            indexing.keep(block.sentence, block.at | (verbatim ? kVerbatim : 0));
        if (indexing.progress) {
            const size_t end = b + 1 < walked.blocks.size()
                                   ? walked.blocks[b + 1].at - sizeof(uint32_t)
                                   : walked.end;
            indexing.progress(end - told);
            told = end;
        }
    }
    // A block without records beyond the sentences ends the stream too.
    if (walked.sentences > indexing.sentences)
        ThrowBadStream();
    if (walked.fault)
        std::rethrow_exception(walked.fault);
}

void KeptWordRecords::Decode(uint32_t mark, const size_t lengths[2],
                             PackedWordRecords& into) const {
    Cursor cursor(fBytes, OffsetOf(mark));
    const uint32_t count = cursor.Long();
    // Most records have a range a side.
    into.Reserve(count, 2 * size_t(count));
    std::vector<WordRange> ranges[2];
    for (uint32_t i = 0; i < count; ++i) {
        const RecordRead read = ReadRecord(cursor, IsVerbatim(mark) ? nullptr : lengths, ranges);
        if (read.within)
            into.Append(ranges[true], ranges[false], read.hasEntry ? &read.entry : nullptr);
    }
}

std::span<const uint8_t> KeptWordRecords::Block(uint32_t mark) const {
    Cursor cursor(fBytes, OffsetOf(mark));
    const uint32_t count = cursor.Long();
    uint64_t reach[2] = {0, 0};
    SkimRecords(cursor, count, reach);
    return fBytes.subspan(OffsetOf(mark), cursor.At() - OffsetOf(mark));
}
