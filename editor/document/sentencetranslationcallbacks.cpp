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

} // namespace

SentenceTranslationCallbacks::SentenceTranslationCallbacks()
    : done_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

void SentenceTranslationCallbacks::Begin(std::u16string source,
                                         std::vector<POSSettingItem> settings) {
    std::lock_guard guard(mutex_);
    // A Done the engine sent twice for the last sentence must not end this one.
    ResetEvent(done_.get());
    terminatedAbnormally_ = false;
    source_ = std::move(source);
    const size_t length = deliveredLength(source_);
    cut_ = length < source_.size();
    delivered_ = length;
    std::erase_if(settings, [length](const POSSettingItem& setting) {
        return size_t(setting.Start) + setting.Length > length;
    });
    settings_ = std::move(settings);
    sourceDelivered_ = false;
    output_.clear();
    records_.Clear();
    sentenceDelivered_ = false;
}

void SentenceTranslationCallbacks::TakeResults(std::u16string& output,
                                               std::vector<WordAlignmentRecord>& records) {
    std::lock_guard guard(mutex_);
    records = UnflattenWordRecords(records_);
    TextOffsetAdjuster_DictSourceInfo targets(records, false);
    ConvertCrLfToLfInPlace(&output_, targets);
    TextOffsetAdjuster_DictSourceInfo sources(records, true);
    ConvertCrLfToLfInPlace(&source_, sources);
    // A copy made here: the room the engine's thread wrote into stays for
    // the next sentence.
    output.assign(output_);
}

bool SentenceTranslationCallbacks::takeSource(BSTR* text, const std::array<VARIANT*, 3>* settings) {
    bool cut = false;
    {
        std::lock_guard guard(mutex_);
        if (sourceDelivered_) {
            *text = ComBstr(std::u16string_view()).detach();
            return false;
        }
        // Made here, on the engine's thread, which frees them: no block
        // crosses threads.
        ComBstr piece(std::u16string_view(source_).substr(0, delivered_));
        if (settings)
            putSettings(settings_, *settings);
        *text = piece.detach();
        sourceDelivered_ = true;
        cut = cut_;
    }
    if (cut)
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
        std::lock_guard guard(mutex_);
        output_ += textOf(text);
        records_.Clear();
    });
}

HRESULT SentenceTranslationCallbacks::WriteSentence(VARIANT dictIds, VARIANT dictWordLens,
                                                    VARIANT sourceStarts, VARIANT sourceLengths,
                                                    VARIANT sourcePoses, VARIANT sourceEntries,
                                                    VARIANT targetStarts, VARIANT targetLengths,
                                                    VARIANT targetPoses, VARIANT targetEntries, INT,
                                                    BSTR outputText) {
    bool another = false;
    size_t withoutRanges = 0;
    const HRESULT hr = HResultOfCall([&] {
        std::lock_guard guard(mutex_);
        another = sentenceDelivered_;
        FlatWordRecordsFromVariants({&dictIds, &dictWordLens, &sourceStarts, &sourceLengths,
                                     &sourcePoses, &sourceEntries, &targetStarts, &targetLengths,
                                     &targetPoses, &targetEntries},
                                    records_);
        withoutRanges = RecordsWithoutRanges(records_);
        output_ += textOf(outputText);
        sentenceDelivered_ = true;
    });
    if (another) {
        terminatedAbnormally_ = true;
        ErrorLoggingWindow::AddLine(MultipleSentencesLine());
    }
    for (size_t i = 0; i < withoutRanges; ++i)
        ErrorLoggingWindow::AddLine(RecordWithoutRangesLine());
    return hr;
}

HRESULT SentenceTranslationCallbacks::NotificationFrequency(FLOAT* seconds) {
    if (!seconds)
        return STG_E_INVALIDPOINTER;
    // Never report progress.
    *seconds = -1.0f;
    return S_OK;
}

HRESULT SentenceTranslationCallbacks::NoteBytesProcessed(INT) {
    return S_OK;
}

HRESULT SentenceTranslationCallbacks::Done(LONG terminatedNormally) {
    if (terminatedNormally == 0)
        terminatedAbnormally_ = true;
    SetEvent(done_.get());
    return S_OK;
}
