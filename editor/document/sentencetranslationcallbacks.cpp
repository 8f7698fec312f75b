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

ComVariant makeBstrArray(const std::vector<POSSettingItem>& settings) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, ULONG(settings.size()));
    if (!array)
        throw HResultException(E_OUTOFMEMORY);
    ComVariant result;
    result.vt = VT_ARRAY | VT_BSTR;
    result.parray = array;
    for (LONG i = 0; i < LONG(settings.size()); ++i) {
        ComBstr name(settings[size_t(i)].name);
        ThrowIfFailed(SafeArrayPutElement(array, &i, name.get()));
    }
    return result;
}

void putVariant(ComVariant value, VARIANT* out) {
    VariantInit(out);
    value.detach(out);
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
    settings_ = std::move(settings);
    sourceDelivered_ = false;
    output_.clear();
    records_.clear();
    sentenceDelivered_ = false;
}

void SentenceTranslationCallbacks::TakeResults(std::u16string& output,
                                               std::vector<WordAlignmentRecord>& records) {
    std::lock_guard guard(mutex_);
    TextOffsetAdjuster_DictSourceInfo targets(records_, false);
    ConvertCrLfToLfInPlace(&output_, targets);
    TextOffsetAdjuster_DictSourceInfo sources(records_, true);
    ConvertCrLfToLfInPlace(&source_, sources);
    output = std::move(output_);
    records = std::move(records_);
}

bool SentenceTranslationCallbacks::takeSource(ComBstr& piece,
                                              std::vector<POSSettingItem>* settings) {
    size_t length = 0;
    size_t whole = 0;
    {
        std::lock_guard guard(mutex_);
        if (sourceDelivered_) {
            piece = ComBstr(std::u16string_view());
            return false;
        }
        sourceDelivered_ = true;
        whole = source_.size();
        length = deliveredLength(source_);
        piece = ComBstr(std::u16string_view(source_).substr(0, length));
        if (settings)
            for (const POSSettingItem& setting : settings_)
                if (size_t(setting.Start) + setting.Length <= length)
                    settings->push_back(setting);
    }
    if (length < whole)
        ErrorLoggingWindow::AddLine(SentenceCutLine(BackgroundTranslator::kMaxSentenceLength));
    return true;
}

HRESULT SentenceTranslationCallbacks::ReadCharacters(BSTR* text) {
    if (!text)
        return STG_E_INVALIDPOINTER;
    *text = nullptr;
    return HResultOfCall([&] {
        ComBstr piece;
        takeSource(piece, nullptr);
        *text = piece.detach();
    });
}

HRESULT SentenceTranslationCallbacks::ReadCharactersWithPOSSettings(BSTR* text, VARIANT* starts,
                                                                    VARIANT* lengths,
                                                                    VARIANT* names) {
    if (!text || !starts || !lengths || !names)
        return STG_E_INVALIDPOINTER;
    *text = nullptr;
    for (VARIANT* out : {starts, lengths, names})
        VariantInit(out);
    return HResultOfCall([&] {
        ComBstr piece;
        std::vector<POSSettingItem> settings;
        if (takeSource(piece, &settings)) {
            std::vector<uint32_t> startValues, lengthValues;
            for (const POSSettingItem& setting : settings) {
                startValues.push_back(setting.Start);
                lengthValues.push_back(setting.Length);
            }
            ComVariant startArray = MakeUI4Array(startValues);
            ComVariant lengthArray = MakeUI4Array(lengthValues);
            ComVariant nameArray = makeBstrArray(settings);
            putVariant(std::move(startArray), starts);
            putVariant(std::move(lengthArray), lengths);
            putVariant(std::move(nameArray), names);
        }
        *text = piece.detach();
    });
}

HRESULT SentenceTranslationCallbacks::WriteCharacters(BSTR text) {
    return HResultOfCall([&] {
        std::lock_guard guard(mutex_);
        output_ += textOf(text);
        records_.clear();
    });
}

HRESULT SentenceTranslationCallbacks::WriteSentence(VARIANT dictIds, VARIANT dictWordLens,
                                                    VARIANT sourceStarts, VARIANT sourceLengths,
                                                    VARIANT sourcePoses, VARIANT sourceEntries,
                                                    VARIANT targetStarts, VARIANT targetLengths,
                                                    VARIANT targetPoses, VARIANT targetEntries, INT,
                                                    BSTR outputText) {
    bool another = false;
    {
        std::lock_guard guard(mutex_);
        another = sentenceDelivered_;
    }
    if (another) {
        terminatedAbnormally_ = true;
        ErrorLoggingWindow::AddLine(MultipleSentencesLine());
    }
    return HResultOfCall([&] {
        std::vector<WordAlignmentRecord> records = WordRecordsFromVariants(
            {&dictIds, &dictWordLens, &sourceStarts, &sourceLengths, &sourcePoses, &sourceEntries,
             &targetStarts, &targetLengths, &targetPoses, &targetEntries});
        size_t withoutRanges = 0;
        for (const WordAlignmentRecord& record : records)
            if (record.srcRanges.empty() && record.trgRanges.empty())
                ++withoutRanges;
        {
            std::lock_guard guard(mutex_);
            output_ += textOf(outputText);
            records_ = std::move(records);
            sentenceDelivered_ = true;
        }
        for (size_t i = 0; i < withoutRanges; ++i)
            ErrorLoggingWindow::AddLine(RecordWithoutRangesLine());
    });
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
