#include "editor/document/backgroundtranslatingthread.h"

#include "editor/document/workermessages.h"
#include "engine/enginegenerations.h"
#include "engine/translationjobs.h"
#include "framework/errorloggingalerter.h"
#include "framework/errorloggingwindow.h"
#include "framework/textoffsetadjusterkinds.h"
#include "framework/wordrecordvariants.h"
#include "platform/com/apartment.h"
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

// The engine as its newest generation, which the worker's thread then finds
// without asking the engine's apartment.
BackgroundWorkerThread::Handed newestGeneration(const EngineGenerations& engine) {
    if (engine.engine3)
        return {engine.engine3.get(), IidOf<ITranslationEngine3>};
    if (engine.engine2)
        return {engine.engine2.get(), IidOf<ITranslationEngine2>};
    if (engine.engine1)
        return {engine.engine1.get(), IidOf<ITranslationEngine>};
    return {engine.engine.get()};
}

void putVariant(ComVariant value, VARIANT* out) {
    VariantInit(out);
    value.detach(out);
}

} // namespace

BackgroundTranslator::BackgroundTranslatingThread::BackgroundTranslatingThread(
    std::u16string_view text, std::vector<POSSettingItem> settings)
    : done_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      stop_(CreateEventW(nullptr, FALSE, FALSE, nullptr)), settings_(std::move(settings)) {
    TextOffsetAdjuster_PosSetting moveSettings(settings_);
    source_ = ConvertLfToCrLf(text, moveSettings);
}

void BackgroundTranslator::BackgroundTranslatingThread::Start(IDispatch* engine,
                                                              IDispatch* context) {
    EngineGenerations generations(engine);
    StartThread(unknown(), [this] { Run(); },
                {newestGeneration(generations), MakeComObject<ErrorLoggingAlerter>().get(),
                 static_cast<ITranslationSource*>(this), context});
}

void BackgroundTranslator::BackgroundTranslatingThread::Stop() {
    SetEvent(stop_.get());
}

void BackgroundTranslator::BackgroundTranslatingThread::Run() {
    RunThread(
        COINIT_MULTITHREADED,
        [this](const Taken& taken) {
            IDispatch* alerter = taken[1].get();
            IDispatch* callbacks = taken[2].get();
            IDispatch* context = taken[3].get();
            ComPtr<IDispatch> job =
                StartTranslationJob(taken[0].get(), callbacks, alerter, context);
            HANDLE ends[] = {done_.get(), stop_.get()};
            if (WaitForMultipleObjects(2, ends, FALSE, INFINITE) != WAIT_OBJECT_0) {
                // No one waits for this sentence any more.
                terminatedAbnormally_ = true;
                StopTranslationJob(job);
                return;
            }
            convertResultsToLf();
        },
        nullptr);
}

void BackgroundTranslator::BackgroundTranslatingThread::convertResultsToLf() {
    std::lock_guard guard(mutex_);
    TextOffsetAdjuster_DictSourceInfo targets(records_, false);
    ConvertCrLfToLfInPlace(&output_, targets);
    TextOffsetAdjuster_DictSourceInfo sources(records_, true);
    ConvertCrLfToLfInPlace(&source_, sources);
}

BackgroundTranslator::State BackgroundTranslator::BackgroundTranslatingThread::GetState() const {
    if (!Finished())
        return kRunning;
    if (Failed())
        return kFailed;
    return terminatedAbnormally_ ? kFinishedAbnormally : kFinished;
}

std::u16string BackgroundTranslator::BackgroundTranslatingThread::OutputText() const {
    std::lock_guard guard(mutex_);
    return output_;
}

std::vector<WordAlignmentRecord>
BackgroundTranslator::BackgroundTranslatingThread::WordRecords() const {
    std::lock_guard guard(mutex_);
    return records_;
}

bool BackgroundTranslator::BackgroundTranslatingThread::takeSource(
    std::u16string& piece, std::vector<POSSettingItem>& settings) {
    size_t length = 0;
    {
        std::lock_guard guard(mutex_);
        if (sourceDelivered_)
            return false;
        sourceDelivered_ = true;
        length = deliveredLength(source_);
        piece = source_.substr(0, length);
        for (const POSSettingItem& setting : settings_)
            if (size_t(setting.Start) + setting.Length <= length)
                settings.push_back(setting);
    }
    if (length < source_.size())
        ErrorLoggingWindow::AddLine(SentenceCutLine(kMaxSentenceLength));
    return true;
}

HRESULT BackgroundTranslator::BackgroundTranslatingThread::ReadCharacters(BSTR* text) {
    if (!text)
        return STG_E_INVALIDPOINTER;
    *text = nullptr;
    return HResultOfCall([&] {
        std::u16string piece;
        std::vector<POSSettingItem> unused;
        takeSource(piece, unused);
        *text = ComBstr(piece).detach();
    });
}

HRESULT BackgroundTranslator::BackgroundTranslatingThread::ReadCharactersWithPOSSettings(
    BSTR* text, VARIANT* starts, VARIANT* lengths, VARIANT* names) {
    if (!text || !starts || !lengths || !names)
        return STG_E_INVALIDPOINTER;
    *text = nullptr;
    for (VARIANT* out : {starts, lengths, names})
        VariantInit(out);
    return HResultOfCall([&] {
        std::u16string piece;
        std::vector<POSSettingItem> settings;
        if (takeSource(piece, settings)) {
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
        *text = ComBstr(piece).detach();
    });
}

HRESULT BackgroundTranslator::BackgroundTranslatingThread::WriteCharacters(BSTR text) {
    return HResultOfCall([&] {
        std::u16string added(textOf(text));
        std::lock_guard guard(mutex_);
        output_ += added;
        records_.clear();
    });
}

HRESULT BackgroundTranslator::BackgroundTranslatingThread::WriteSentence(
    VARIANT dictIds, VARIANT dictWordLens, VARIANT sourceStarts, VARIANT sourceLengths,
    VARIANT sourcePoses, VARIANT sourceEntries, VARIANT targetStarts, VARIANT targetLengths,
    VARIANT targetPoses, VARIANT targetEntries, INT, BSTR outputText) {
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
            std::u16string added(textOf(outputText));
            std::lock_guard guard(mutex_);
            output_ += added;
            records_ = std::move(records);
            sentenceDelivered_ = true;
        }
        for (size_t i = 0; i < withoutRanges; ++i)
            ErrorLoggingWindow::AddLine(RecordWithoutRangesLine());
    });
}

HRESULT BackgroundTranslator::BackgroundTranslatingThread::NotificationFrequency(FLOAT* seconds) {
    if (!seconds)
        return STG_E_INVALIDPOINTER;
    // Never report progress.
    *seconds = -1.0f;
    return S_OK;
}

HRESULT BackgroundTranslator::BackgroundTranslatingThread::NoteBytesProcessed(INT) {
    return S_OK;
}

HRESULT BackgroundTranslator::BackgroundTranslatingThread::Done(LONG terminatedNormally) {
    if (terminatedNormally == 0)
        terminatedAbnormally_ = true;
    SetEvent(done_.get());
    return S_OK;
}
