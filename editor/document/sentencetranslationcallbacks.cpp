#include "editor/document/sentencetranslationcallbacks.h"

#include "editor/document/backgroundtranslator.h"
#include "editor/document/workermessages.h"
#include "framework/errorloggingwindow.h"
#include "framework/textoffsetadjusterkinds.h"
#include "framework/wordrecordvariants.h"
#include "platform/com/arrayvalues.h"
#include "platform/com/combstr.h"
#include "platform/com/hresultexception.h"
#include "platform/com/safearray.h"
#include "platform/win/prefetchlines.h"

#include <algorithm>

namespace {

std::u16string_view textOf(BSTR text) {
    return {text ? text : u"", SysStringLen(text)};
}

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

// How much of `text` the engine gets: at most the limit, without splitting
// a surrogate pair.
size_t deliveredLength(std::u16string_view text) {
    size_t limit = BackgroundTranslator::kMaxSentenceLength;
    if (text.size() <= limit)
        return text.size();
    return isHighSurrogate(text[limit - 1]) ? limit - 1 : limit;
}

// The settings' starts, lengths and names; on failure `out` is left empty.
void putSettings(const std::vector<POSSettingItem>& settings, const std::array<VARIANT*, 3>& out) {
    try {
        uint32_t* starts = NewUI4Array(settings.size(), *out[0]);
        uint32_t* lengths = NewUI4Array(settings.size(), *out[1]);
        SAFEARRAY* names = SafeArrayCreateVector(VT_BSTR, 0, ULONG(settings.size()));
        if (names) {
            out[2]->vt = VT_ARRAY | VT_BSTR;
            out[2]->parray = names;
        }
        if (!starts || !lengths || !names)
            throw HResultException(E_OUTOFMEMORY);
        // The names go in as made, not copied again as SafeArrayPutElement would.
        auto* nameData = static_cast<BSTR*>(names->pvData);
        for (size_t i = 0; i < settings.size(); ++i) {
            starts[i] = settings[i].Start;
            lengths[i] = settings[i].Length;
            nameData[i] = ComBstr(settings[i].name).detach();
        }
    } catch (...) {
        for (VARIANT* variant : out)
            VariantClear(variant);
        throw;
    }
}

// How much of a sentence, and of the room written for it, is fetched
// ahead: most are shorter.
constexpr size_t kPrefetchedSource = 512;
constexpr size_t kPrefetchedRoom = 512;

bool holdsCr(std::u16string_view text) {
    return text.find(u'\r') != std::u16string_view::npos;
}

} // namespace

// Set until the next sentence begins: the worker's wait finds it set
// without writing it back, so the line the engine's thread just wrote
// travels once.
SentenceTranslationCallbacks::SentenceTranslationCallbacks()
    : done_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

HRESULT SentenceTranslationCallbacks::QueryInterface(REFIID riid, void** object) {
    // Answered in the order the engine asks, before the general search.
    void* found = nullptr;
    if (riid == IidOf<ITranslationSource>)
        found = static_cast<ITranslationSource*>(this);
    else if (riid == IidOf<IPOSSettingTranslationSource>)
        found = static_cast<IPOSSettingTranslationSource*>(this);
    else if (riid == IidOf<IFancyTranslationSink>)
        found = static_cast<IFancyTranslationSink*>(this);
    else if (riid == IidOf<ISimplrEzurelationProgress>)
        found = static_cast<ISimplrEzurelationProgress*>(this);
    else if (riid == IidOf<ITranslationSink>)
        found = static_cast<ITranslationSink*>(this);
    if (!found || !object)
        return DispatchObject::QueryInterface(riid, object);
    *object = found;
    AddRef();
    return S_OK;
}

void SentenceTranslationCallbacks::Begin(std::u16string_view source,
                                         const std::vector<POSSettingItem>& settings) {
    // A Done the engine sent twice for the last sentence must not end this one.
    ResetEvent(done_.get());
    followUp_.Reset();
    // The engine's thread empties what it wrote when it sees the new number.
    ++sentence_;
    source_.assign(source);
    delivered_ = deliveredLength(source_);
    cut_ = delivered_ < source_.size();
    settings_.clear();
    for (const POSSettingItem& setting : settings)
        if (size_t(setting.Start) + setting.Length <= delivered_)
            settings_.push_back(setting);
}

SentenceTranslationCallbacks::Written& SentenceTranslationCallbacks::written() {
    if (written_.sentence != sentence_) {
        written_.sentence = sentence_;
        written_.sourceDelivered = false;
        written_.sentenceDelivered = false;
        written_.abnormal = false;
        written_.done = false;
        written_.output.clear();
        written_.records.Clear();
    }
    return written_;
}

bool SentenceTranslationCallbacks::TerminatedAbnormally() const {
    return written_.sentence == sentence_ && written_.abnormal;
}

void SentenceTranslationCallbacks::TakeResults(std::u16string& output,
                                               std::vector<WordAlignmentRecord>& records) const {
    if (written_.sentence != sentence_) {
        output.clear();
        records.clear();
        return;
    }
    UnflattenWordRecords(written_.records, records);
    TextOffsetAdjuster_DictSourceInfo targets(records, false);
    if (holdsCr(written_.output))
        ConvertCrLfToLf(written_.output, targets, &output);
    else
        output.assign(written_.output);
    // Only the source ranges move: the LF source is the document's.
    TextOffsetAdjuster_DictSourceInfo sources(records, true);
    if (holdsCr(source_))
        ConvertCrLfToLf(source_, sources, nullptr);
}

bool SentenceTranslationCallbacks::takeSource(BSTR* text, const std::array<VARIANT*, 3>* settings) {
    Written& w = written();
    if (w.sourceDelivered || w.done) {
        *text = ComBstr(std::u16string_view()).detach();
        return false;
    }
    // Made here, on the engine's thread, which frees them.
    ComBstr piece(std::u16string_view(source_).substr(0, delivered_));
    if (settings)
        putSettings(settings_, *settings);
    *text = piece.detach();
    w.sourceDelivered = true;
    if (cut_)
        ErrorLoggingWindow::AddLine(SentenceCutLine(BackgroundTranslator::kMaxSentenceLength));
    return true;
}

HRESULT SentenceTranslationCallbacks::ReadCharacters(BSTR* text) {
    if (!text)
        return STG_E_INVALIDPOINTER;
    *text = nullptr;
    return HResultOfCall([&] { takeSource(text, nullptr); });
}

HRESULT SentenceTranslationCallbacks::ReadCharactersWithPOSSettings(BSTR* text, VARIANT* starts,
                                                                    VARIANT* lengths,
                                                                    VARIANT* names) {
    if (!text || !starts || !lengths || !names)
        return STG_E_INVALIDPOINTER;
    *text = nullptr;
    const std::array<VARIANT*, 3> settings = {starts, lengths, names};
    for (VARIANT* out : settings)
        VariantInit(out);
    return HResultOfCall([&] { takeSource(text, &settings); });
}

HRESULT SentenceTranslationCallbacks::WriteCharacters(BSTR text) {
    return HResultOfCall([&] {
        Written& w = written();
        if (w.done)
            return;
        w.output += textOf(text);
        w.records.Clear();
    });
}

HRESULT SentenceTranslationCallbacks::WriteSentence(VARIANT dictIds, VARIANT dictWordLens,
                                                    VARIANT sourceStarts, VARIANT sourceLengths,
                                                    VARIANT sourcePoses, VARIANT sourceEntries,
                                                    VARIANT targetStarts, VARIANT targetLengths,
                                                    VARIANT targetPoses, VARIANT targetEntries, INT,
                                                    BSTR outputText) {
    Written& w = written();
    if (w.done)
        return S_OK;
    if (w.sentenceDelivered) {
        w.abnormal = true;
        ErrorLoggingWindow::AddLine(MultipleSentencesLine());
    }
    size_t withoutRanges = 0;
    const HRESULT hr = HResultOfCall([&] {
        WordRecordColumnsFromVariants({&dictIds, &dictWordLens, &sourceStarts, &sourceLengths,
                                       &sourcePoses, &sourceEntries, &targetStarts, &targetLengths,
                                       &targetPoses, &targetEntries},
                                      w.records);
        withoutRanges = w.records.RecordsWithoutRanges(w.named);
        w.output += textOf(outputText);
        w.sentenceDelivered = true;
    });
    // The sentence came: Done, which starts the next one, is near.
    followUp_.PrefetchArmed();
    for (size_t i = 0; i < withoutRanges; ++i)
        ErrorLoggingWindow::AddLine(RecordWithoutRangesLine());
    return hr;
}

HRESULT SentenceTranslationCallbacks::NotificationFrequency(FLOAT* seconds) {
    if (!seconds)
        return STG_E_INVALIDPOINTER;
    // Asked as the engine starts: the sentence the worker wrote, and the
    // room this thread writes into, travel here while it gets ready.
    PrefetchLines(source_.data(), std::min(delivered_ * sizeof(char16_t), kPrefetchedSource));
    PrefetchLinesToWrite(&written_, sizeof written_);
    const std::span<uint32_t> room = written_.records.Room();
    PrefetchLinesToWrite(room.data(), std::min(room.size_bytes(), kPrefetchedRoom));
    PrefetchLinesToWrite(written_.output.data(),
                         std::min(written_.output.capacity() * sizeof(char16_t), kPrefetchedRoom));
    // Never report progress.
    *seconds = -1.0f;
    return S_OK;
}

HRESULT SentenceTranslationCallbacks::NoteBytesProcessed(INT) {
    return S_OK;
}

HRESULT SentenceTranslationCallbacks::Done(LONG terminatedNormally) {
    Written& w = written();
    if (w.done)
        return S_OK;
    if (terminatedNormally == 0)
        w.abnormal = true;
    w.done = true;
    // The next sentence goes to the engine before the worker hears of this one.
    followUp_.Fire();
    SetEvent(done_.get());
    return S_OK;
}
