#include "editor/document/sentencestreams.h"

#include "editor/document/checkedstream.h"
#include "editor/document/findnul.h"
#include "editor/document/frozensentences.h"
#include "editor/document/sentencetextlengths.h"
#include "editor/document/separatedcopy.h"
#include "editor/document/streamwriter.h"
#include "editor/document/workspacemessages.h"
#include "editor/document/workspacestreamnames.h"
#include "platform/com/hresultexception.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <span>

namespace {

static_assert(std::endian::native == std::endian::little,
              "text and numbers are stored little-endian as they lie in memory");

constexpr ULONG kMaxStreamBytes = 0xFFFFFFFF;

void ThrowIfTooLarge(uint64_t bytes) {
    if (bytes > kMaxStreamBytes)
        throw HResultException(STG_E_MEDIUMFULL);
}

void WriteLongArray(StreamWriter& stream, const std::vector<uint32_t>& values) {
    ThrowIfTooLarge(uint64_t{values.size()} * sizeof(uint32_t));
    stream.Write(values.data(), values.size() * sizeof(uint32_t));
}

// Text moves from a stream into a store this many units at a time: large
// reads, no copy of a whole side, and a point between slices to tell
// progress.
constexpr size_t kSliceUnits = size_t(1) << 18;

// Walks a side's frozen text: `take` gets the text between separators, run
// by run, and `ends` where each sentence ends (counting the separators
// before it). Throws FrozenSentences::OutOfOrder unless the text holds one
// separator between each two sentences, as the database keeps it; a side
// taken sentence by sentence is given as it was taken.
template <class Take>
void WalkSide(const FrozenSentences& frozen, bool source, std::vector<uint32_t>& ends, Take take) {
    if (!frozen.sides.empty()) {
        const FrozenSentences::Side& side = frozen.sides[source];
        take(side.text.data(), side.text.size());
        ends = side.ends;
        return;
    }
    ends.clear();
    size_t from = 0;
    frozen.texts[source].VisitChunks([&](const char16_t* units, size_t count) {
        for (size_t at = 0; at < count;) {
            const size_t run = FindNul(units + at, count - at);
            take(units + at, run);
            if (at + run < count)
                ends.push_back(uint32_t(from + at + run));
            at += run + 1;
        }
        from += count;
    });
    ends.push_back(uint32_t(from));
    if (ends.size() != size_t(frozen.count))
        throw FrozenSentences::OutOfOrder();
}

std::vector<uint32_t> EndsOf(const FrozenSentences& frozen, bool source) {
    std::vector<uint32_t> ends;
    WalkSide(frozen, source, ends, [](const char16_t*, size_t) {});
    return ends;
}

void WriteTexts(const FrozenSentences& frozen, bool source, StreamWriter& stream,
                const TextProgress& progress) {
    uint64_t written = 0;
    std::vector<uint32_t> ends;
    WalkSide(frozen, source, ends, [&](const char16_t* text, size_t count) {
        written += count;
        ThrowIfTooLarge(written * 2);
        stream.Write(text, count * 2);
        if (progress)
            progress(count);
    });
}

// Reads a side's whole text, putting a separator at each of `separators`
// (rising positions in the text with its separators, as the boundaries
// stream keeps them) on the way.
void ReadTexts(SentenceDatabase& database, bool source, Stream& stream,
               const TextProgress& progress, std::span<const uint32_t> separators = {}) {
    const uint64_t units = StreamBytesLeft(stream) / 2;
    ChunkedArrayTextStore& store = database.GetTextStore(source);
    store.Replace(0, store.GetLength(), u"");
    // Each unit is read before it is used.
    const auto read =
        std::make_unique_for_overwrite<char16_t[]>(size_t(std::min<uint64_t>(units, kSliceUnits)));
    size_t next = 0;
    // Where separator k goes in the text as stored, without those before it.
    auto storedAt = [&](size_t k) { return size_t(separators[k]) - k; };
    for (uint64_t done = 0; done < units;) {
        const size_t count = size_t(std::min<uint64_t>(units - done, kSliceUnits));
        const size_t first = next;
        while (next < separators.size() && storedAt(next) <= done + count)
            ++next;
        ReadStreamChecked(stream, read.get(), ULONG(count * 2));
        // The text goes into the store with its separators in one copy; the
        // copy starts where separator `first` and the text before it put it.
        store.Append(count + next - first, [&](char16_t* out) {
            CopyPuttingSeparators(read.get(), count, separators.subspan(first, next - first),
                                  size_t(done) + first, out);
        });
        done += count;
        if (progress)
            progress(count);
    }
    // Empty sentences at the end of an empty text.
    if (next < separators.size())
        store.Append(separators.size() - next,
                     [&](char16_t* out) { std::fill_n(out, separators.size() - next, u'\0'); });
}

void WriteBoundaries(const FrozenSentences& frozen, StreamWriter& stream) {
    stream.WriteLong(uint32_t(frozen.count));
    WriteLongArray(stream, EndsOf(frozen, true));
    WriteLongArray(stream, EndsOf(frozen, false));
}

// The stored ends count the separators before them. Both sides' lie one
// after the other, as the stream keeps them.
struct StoredEnds {
    size_t count = 0;
    std::unique_ptr<uint32_t[]> values;
    std::span<const uint32_t> Source() const { return {values.get(), count}; }
    std::span<const uint32_t> Translation() const { return {values.get() + count, count}; }
};

StoredEnds ReadEnds(Stream& stream) {
    StoredEnds ends;
    ends.count = ReadStreamLong(stream);
    CheckStreamHolds(stream, ends.count, 2 * sizeof(uint32_t));
    // A side is read in one call, which takes at most 4 GB.
    if (ends.count > kMaxStreamBytes / sizeof(uint32_t))
        throw HResultException(CONVERT10_E_STG_FMT);
    const ULONG sideBytes = ULONG(ends.count * sizeof(uint32_t));
    // Each value is read before it is used.
    ends.values = std::make_unique_for_overwrite<uint32_t[]>(2 * ends.count);
    ReadStreamChecked(stream, ends.values.get(), sideBytes);
    ReadStreamChecked(stream, ends.values.get() + ends.count, sideBytes);
    return ends;
}

// Where the sentences end before the last, up to the first end out of order
// or beyond its text; `valid` turns false at a bad end.
size_t CountSplits(const StoredEnds& ends, size_t srcLength, size_t trgLength, bool* valid) {
    const std::span<const uint32_t> src = ends.Source();
    const std::span<const uint32_t> trg = ends.Translation();
    size_t rising = src.empty() ? 0 : 1;
    while (rising < src.size() && src[rising] > src[rising - 1] && trg[rising] > trg[rising - 1])
        ++rising;
    // Rising ends are at least their index, so the offsets do not wrap; and
    // an offset never falls along them, so the first beyond its text is
    // found by halving.
    const auto within = [&](size_t i) {
        return src[i] - i <= srcLength && trg[i] - i <= trgLength;
    };
    // Halved by hand: clang's ranges cannot take this library's iota view.
    size_t good = 0;
    for (size_t count = rising; count > 0;) {
        const size_t half = count / 2;
        if (within(good + half)) {
            good += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    if (good < src.size()) {
        *valid = false;
        return good;
    }
    return src.empty() ? 0 : src.size() - 1;
}

void MarkEndsChecked(SentenceInfo& sentence, size_t) {
    sentence.SetNeedsEndCheck(false);
}

void ReadBoundaries(SentenceDatabase& database, Stream& stream) {
    const StoredEnds ends = ReadEnds(stream);
    bool valid = true;
    const size_t splits = CountSplits(ends, database.GetSrcTextStore().GetLength(),
                                      database.GetTrgTextStore().GetLength(), &valid);
    // Made in the text as it is, all at once.
    std::vector<size_t> srcOffsets;
    std::vector<size_t> trgOffsets;
    for (size_t i = 0; i < splits; ++i) {
        srcOffsets.push_back(ends.Source()[i] - i);
        trgOffsets.push_back(ends.Translation()[i] - i);
    }
    database.SplitSentenceAtEach(0, srcOffsets, trgOffsets, MarkEndsChecked);
    database.GetSentence(0).SetNeedsEndCheck(false);
    if (!valid)
        throw HResultException(E_INVALIDARG);
}

// One byte per sentence.
void WriteStateBytes(const std::vector<uint8_t>& bytes, StreamWriter& stream) {
    stream.WriteLong(uint32_t(bytes.size()));
    stream.Write(bytes.data(), bytes.size());
}

// A flags stream's bytes; an error ends the stream, keeps none and is
// false.
bool ReadStateBytes(Stream& stream, std::vector<BYTE>& read) {
    try {
        const uint32_t count = ReadStreamLong(stream);
        CheckStreamHolds(stream, count, 1);
        std::vector<BYTE> bytes(count);
        ReadStreamChecked(stream, bytes.data(), count);
        read = std::move(bytes);
        return true;
    } catch (...) {
        read.clear();
        return false;
    }
}

// A sentence's stored flags (all bits in one change; a manual end keeps the
// end check off) and then its manual end.
void ApplyStoredState(SentenceInfo& sentence, const std::vector<BYTE>& flags,
                      const std::vector<BYTE>& flags2, size_t index) {
    if (index < flags.size()) {
        BYTE bits = flags[index];
        if (sentence.HasManualEnd())
            bits &= BYTE(~SentenceInfo::kNeedsEndCheck);
        sentence.SetFlags(bits, sentence.GetFlags2());
    }
    if (index < flags2.size())
        sentence.SetManualEnd(flags2[index] & SentenceInfo::kManualEnd);
}

void ApplyStateBytes(SentenceDatabase& database, const std::vector<BYTE>& flags,
                     const std::vector<BYTE>& flags2) {
    const size_t count =
        std::min(std::max(flags.size(), flags2.size()), size_t(database.GetSentenceCount()));
    for (size_t index = 0; index < count; ++index)
        ApplyStoredState(database.GetSentence(int32_t(index)), flags, flags2, index);
}

void ReadAndApplyStateBytes(SentenceDatabase& database, Stream& stream, bool second) {
    std::vector<BYTE> bytes;
    if (!ReadStateBytes(stream, bytes))
        LogWorkspaceLine(second ? WorkspaceLine::SentenceInfoState2
                                : WorkspaceLine::SentenceInfoState);
    if (second)
        ApplyStateBytes(database, {}, bytes);
    else
        ApplyStateBytes(database, bytes, {});
}

} // namespace

void WriteTextStore(const FrozenSentences& frozen, bool source, StreamWriter& stream,
                    const TextProgress& progress) {
    WriteTexts(frozen, source, stream, progress);
}

void WriteSentenceBoundaries(const FrozenSentences& frozen, StreamWriter& stream) {
    WriteBoundaries(frozen, stream);
}

void WriteSentenceState(const FrozenSentences& frozen, StreamWriter& stream) {
    WriteStateBytes(frozen.flags, stream);
}

void WriteSentenceState2(const FrozenSentences& frozen, StreamWriter& stream) {
    WriteStateBytes(frozen.flags2, stream);
}

void WritingFrozen(SentenceDatabase& database, Stream& stream,
                   const std::function<void(const FrozenSentences&, StreamWriter&)>& write) {
    WritingThrough(stream, [&](StreamWriter& writer) {
        WithFrozenSentences(database, [&](const FrozenSentences& frozen) {
            writer.Restart();
            write(frozen, writer);
        });
    });
}

void StreamTextStore(SentenceDatabase& database, bool source, bool writing, Stream& stream,
                     const TextProgress& progress) {
    if (writing)
        WritingFrozen(database, stream, [&](const FrozenSentences& frozen, StreamWriter& writer) {
            WriteTexts(frozen, source, writer, progress);
        });
    else
        ReadTexts(database, source, stream, progress);
}

void ReadTextsAndBoundaries(SentenceDatabase& database, Stream& source, Stream& translation,
                            Stream& boundaries, const StoredSentenceStates& states,
                            const TextProgress& progress, SentenceTextLengths* lengths) {
    // The ends come first, so that the separators go into the texts as they
    // are read.
    StoredEnds ends;
    bool valid = true;
    try {
        ends = ReadEnds(boundaries);
    } catch (...) {
        valid = false;
    }
    const size_t splits = CountSplits(ends, size_t(StreamBytesLeft(source) / 2),
                                      size_t(StreamBytesLeft(translation) / 2), &valid);
    const std::span<const uint32_t> srcSeparators = ends.Source().first(splits);
    const std::span<const uint32_t> trgSeparators = ends.Translation().first(splits);
    ReadTexts(database, true, source, progress, srcSeparators);
    ReadTexts(database, false, translation, progress, trgSeparators);
    // A sentence just made has no manual end to keep its end check off:
    // its stored flags, or none, are its flags.
    database.SplitAtSeparators(srcSeparators, trgSeparators, states.flags, states.flags2);
    // The copies left no NUL but the separators.
    if (lengths && size_t(database.GetSentenceCount()) == splits + 1)
        *lengths = SentenceTextLengths(database, srcSeparators, trgSeparators);
    // Filling the stores is no edit of the user's.
    SentenceInfo& first = database.GetSentence(0);
    first.SetNeedsEndCheck(false);
    first.SetPostEdited(false);
    first.SetTranslatedByMachine(false);
    first.SetUseSourceAsTranslation(false);
    ApplyStoredState(first, states.flags, states.flags2, 0);
    if (!valid)
        LogWorkspaceLine(WorkspaceLine::SentenceBoundaries);
}

void StreamSentenceBoundaries(SentenceDatabase& database, bool writing, Stream& stream) {
    if (writing)
        WritingFrozen(database, stream, WriteBoundaries);
    else
        ReadLoggingErrors(WorkspaceLine::SentenceBoundaries,
                          [&] { ReadBoundaries(database, stream); });
}

void StreamSentenceState(SentenceDatabase& database, bool writing, Stream& stream) {
    if (writing) {
        WritingFrozen(database, stream, WriteSentenceState);
    } else {
        ReadAndApplyStateBytes(database, stream, false);
    }
}

void StreamSentenceState2(SentenceDatabase& database, bool writing, Stream& stream) {
    if (writing) {
        WritingFrozen(database, stream, WriteSentenceState2);
    } else {
        ReadAndApplyStateBytes(database, stream, true);
    }
}

StoredSentenceStates ReadStoredSentenceStates(Storage& root) {
    StoredSentenceStates states;
    ReadOptionalStream(root, kSentenceInfoStateStream, [&](Stream& stream) {
        states.flagsDamaged = !ReadStateBytes(stream, states.flags);
    });
    ReadOptionalStream(root, kSentenceInfoState2Stream, [&](Stream& stream) {
        states.flags2Damaged = !ReadStateBytes(stream, states.flags2);
    });
    return states;
}

void LogDamagedSentenceStates(const StoredSentenceStates& states) {
    if (states.flagsDamaged)
        LogWorkspaceLine(WorkspaceLine::SentenceInfoState);
    if (states.flags2Damaged)
        LogWorkspaceLine(WorkspaceLine::SentenceInfoState2);
}
