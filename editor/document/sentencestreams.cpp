#include "editor/document/sentencestreams.h"

#include "editor/document/checkedstream.h"
#include "editor/document/workspacemessages.h"
#include "platform/com/hresultexception.h"

#include <algorithm>
#include <bit>

namespace {

static_assert(std::endian::native == std::endian::little,
              "text and numbers are stored little-endian as they lie in memory");

constexpr ULONG kMaxStreamBytes = 0xFFFFFFFF;
constexpr char16_t kReplacementCharacter = u'\uFFFD';

void ThrowIfTooLarge(uint64_t bytes) {
    if (bytes > kMaxStreamBytes)
        throw HResultException(STG_E_MEDIUMFULL);
}

std::vector<uint32_t> ReadLongArray(Stream& stream, uint32_t count) {
    std::vector<uint32_t> values(count);
    ReadStreamChecked(stream, values.data(), ULONG(count * sizeof(uint32_t)));
    return values;
}

void WriteLongArray(Stream& stream, const std::vector<uint32_t>& values) {
    ThrowIfTooLarge(uint64_t{values.size()} * sizeof(uint32_t));
    WriteStreamChecked(stream, values.data(), ULONG(values.size() * sizeof(uint32_t)));
}

// A side as its sentences lie in the store: their texts one after another,
// and where each ends (before its separator). Taken from the whole store at
// once when it holds one separator between each two sentences, as the
// database keeps it; else sentence by sentence.
struct Side {
    std::u16string text;
    std::vector<uint32_t> ends;
};

Side SideOf(SentenceDatabase& database, bool source) {
    ChunkedArrayTextStore& store = database.GetTextStore(source);
    const std::u16string whole = store.GetText(0, store.GetLength());
    const size_t count = size_t(database.GetSentenceCount());
    Side side;
    side.text.reserve(whole.size());
    for (size_t i = 0; i < whole.size(); ++i) {
        if (whole[i] == u'\0')
            side.ends.push_back(uint32_t(i));
        else
            side.text.push_back(whole[i]);
    }
    side.ends.push_back(uint32_t(whole.size()));
    if (side.ends.size() == count)
        return side;
    side = Side{};
    for (int32_t index = 0; index < database.GetSentenceCount(); ++index) {
        const SentenceInfo& sentence = database.GetSentence(index);
        side.text += sentence.GetText(source);
        side.ends.push_back(uint32_t(sentence.GetEnd(source)));
    }
    return side;
}

void WriteTexts(SentenceDatabase& database, bool source, Stream& stream) {
    const std::u16string text = SideOf(database, source).text;
    ThrowIfTooLarge(uint64_t{text.size()} * 2);
    WriteStreamChecked(stream, text.data(), ULONG(text.size() * 2));
}

void ReadTexts(SentenceDatabase& database, bool source, Stream& stream) {
    const uint64_t bytes = StreamBytesLeft(stream);
    std::u16string text(size_t(bytes / 2), u'\0');
    ReadStreamChecked(stream, text.data(), ULONG(text.size() * 2));
    // A NUL would pass for a separator between sentences: the text keeps its
    // length and loses the character.
    std::replace(text.begin(), text.end(), u'\0', kReplacementCharacter);
    ChunkedArrayTextStore& store = database.GetTextStore(source);
    store.Replace(0, store.GetLength(), text);
}

void WriteBoundaries(SentenceDatabase& database, Stream& stream) {
    WriteStreamLong(stream, uint32_t(database.GetSentenceCount()));
    WriteLongArray(stream, SideOf(database, true).ends);
    WriteLongArray(stream, SideOf(database, false).ends);
}

void ReadBoundaries(SentenceDatabase& database, Stream& stream) {
    const uint32_t count = ReadStreamLong(stream);
    CheckStreamHolds(stream, count, 2 * sizeof(uint32_t));
    const std::vector<uint32_t> srcEnds = ReadLongArray(stream, count);
    const std::vector<uint32_t> trgEnds = ReadLongArray(stream, count);
    const size_t srcLength = database.GetSrcTextStore().GetLength();
    const size_t trgLength = database.GetTrgTextStore().GetLength();
    // The stored ends count the separators before them; the splits are made
    // in the text as it is, all at once, up to the first end out of order or
    // beyond its text.
    std::vector<size_t> srcOffsets;
    std::vector<size_t> trgOffsets;
    bool valid = true;
    for (uint32_t i = 0; i < count && valid; ++i) {
        const bool rising = i == 0 || (srcEnds[i] > srcEnds[i - 1] && trgEnds[i] > trgEnds[i - 1]);
        // Rising ends are at least their index, so the offsets do not wrap.
        valid = rising && srcEnds[i] - i <= srcLength && trgEnds[i] - i <= trgLength;
        if (valid && i + 1 < count) {
            srcOffsets.push_back(srcEnds[i] - i);
            trgOffsets.push_back(trgEnds[i] - i);
        }
    }
    database.SplitSentenceAtEach(0, srcOffsets, trgOffsets, [](SentenceInfo& sentence, size_t) {
        sentence.SetNeedsEndCheck(false);
    });
    database.GetSentence(0).SetNeedsEndCheck(false);
    if (!valid)
        throw HResultException(E_INVALIDARG);
}

// One byte per sentence: `take` gives a sentence's byte, `apply` sets it.
template <class Take> void WriteStateBytes(SentenceDatabase& database, Stream& stream, Take take) {
    const int32_t count = database.GetSentenceCount();
    std::vector<BYTE> bytes(static_cast<size_t>(count));
    for (int32_t index = 0; index < count; ++index)
        bytes[size_t(index)] = take(database.GetSentence(index));
    WriteStreamLong(stream, uint32_t(count));
    WriteStreamChecked(stream, bytes.data(), ULONG(bytes.size()));
}

template <class Apply>
void ReadStateBytes(SentenceDatabase& database, Stream& stream, Apply apply) {
    const uint32_t count = ReadStreamLong(stream);
    CheckStreamHolds(stream, count, 1);
    std::vector<BYTE> bytes(count);
    ReadStreamChecked(stream, bytes.data(), count);
    const uint32_t sentences = uint32_t(database.GetSentenceCount());
    for (uint32_t index = 0; index < count && index < sentences; ++index)
        apply(database.GetSentence(int32_t(index)), bytes[index]);
}

void ApplyFlags(SentenceInfo& sentence, BYTE flags) {
    // Bit 0 first, so that a manual end keeps the end check off.
    sentence.SetNeedsEndCheck(flags & SentenceInfo::kNeedsEndCheck);
    sentence.SetTranslatedByMachine(flags & SentenceInfo::kTranslatedByMachine);
    sentence.SetLocked(flags & SentenceInfo::kLocked);
    sentence.SetUseSourceAsTranslation(flags & SentenceInfo::kUseSourceAsTranslation);
    sentence.SetPostEdited(flags & SentenceInfo::kPostEdited);
    sentence.SetBookmarked(flags & SentenceInfo::kBookmarked);
    sentence.SetNeedsTranslation(flags & SentenceInfo::kNeedsTranslation);
    sentence.SetSourceChangedAfterTranslation(flags & SentenceInfo::kSourceChangedAfterTranslation);
}

} // namespace

void StreamTextStore(SentenceDatabase& database, bool source, bool writing, Stream& stream) {
    if (writing)
        WriteTexts(database, source, stream);
    else
        ReadTexts(database, source, stream);
}

void StreamSentenceBoundaries(SentenceDatabase& database, bool writing, Stream& stream) {
    if (writing)
        WriteBoundaries(database, stream);
    else
        ReadLoggingErrors(WorkspaceLine::SentenceBoundaries,
                          [&] { ReadBoundaries(database, stream); });
}

void StreamSentenceState(SentenceDatabase& database, bool writing, Stream& stream) {
    if (writing) {
        WriteStateBytes(database, stream,
                        [](const SentenceInfo& sentence) { return sentence.GetFlags(); });
    } else {
        ReadLoggingErrors(WorkspaceLine::SentenceInfoState,
                          [&] { ReadStateBytes(database, stream, ApplyFlags); });
    }
}

void StreamSentenceState2(SentenceDatabase& database, bool writing, Stream& stream) {
    if (writing) {
        WriteStateBytes(database, stream, [](const SentenceInfo& sentence) {
            return BYTE(sentence.GetFlags2() & SentenceInfo::kManualEnd);
        });
    } else {
        ReadLoggingErrors(WorkspaceLine::SentenceInfoState2, [&] {
            ReadStateBytes(database, stream, [](SentenceInfo& sentence, BYTE flags) {
                sentence.SetManualEnd(flags & SentenceInfo::kManualEnd);
            });
        });
    }
}
