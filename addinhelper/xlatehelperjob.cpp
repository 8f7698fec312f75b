/*
 * Finds out once, at construction, which callback interfaces the client serves, and afterwards
 * turns each engine callback into at most one call on the client. The choice is made method by
 * method, so a client may serve some interfaces and leave out others; a callback without a taker
 * succeeds with S_OK. Whatever the client returns goes back to the engine unchanged.
 */
#include "addinhelper/xlatehelperjob.h"

XlateHelperJob::XlateHelperJob(IDispatch* client) {
    const ComPtr<IDispatch> object(client);
    if (!object)
        return;
    // All five are asked for even when the first is found, but a filled info_ hides the other four
    // in every method.
    info_ = object.query<IXlateHelperInfo>();
    source_ = object.query<ITranslationSource>();
    sink_ = object.query<ITranslationSink>();
    fancySink_ = object.query<IFancyTranslationSink>();
    progress_ = object.query<ISimplrEzurelationProgress>();
}

// The [out] values are set before the client is asked, so that the engine
// never reads what nobody set.
HRESULT XlateHelperJob::ReadCharacters(BSTR* data) {
    if (data)
        *data = nullptr;
    // The client's answer is final: if this call fails, source_ is not tried.
    if (info_)
        return info_->ReadCharacters(data);
    if (source_)
        return source_->ReadCharacters(data);
    return S_OK;
}

HRESULT XlateHelperJob::WriteCharacters(BSTR data) {
    if (info_)
        return info_->WriteCharacters(data);
    if (sink_)
        return sink_->WriteCharacters(data);
    return S_OK;
}

HRESULT XlateHelperJob::WriteSentence(VARIANT dictIds, VARIANT dictWordLens, VARIANT srcStarts,
                                      VARIANT srcLengths, VARIANT srcPoses, VARIANT srcEntries,
                                      VARIANT trgStarts, VARIANT trgLengths, VARIANT trgPoses,
                                      VARIANT trgEntries, INT inputTextConsumed, BSTR outputText) {
    if (info_)
        return info_->WriteSentence(dictIds, dictWordLens, srcStarts, srcLengths, srcPoses,
                                    srcEntries, trgStarts, trgLengths, trgPoses, trgEntries,
                                    inputTextConsumed, outputText);
    // There is no fallback to sink_: a client that serves only the plain sink gets no
    // WriteSentence calls, and the engine sees success.
    if (fancySink_)
        return fancySink_->WriteSentence(dictIds, dictWordLens, srcStarts, srcLengths, srcPoses,
                                         srcEntries, trgStarts, trgLengths, trgPoses, trgEntries,
                                         inputTextConsumed, outputText);
    return S_OK;
}

HRESULT XlateHelperJob::NotificationFrequency(FLOAT* seconds) {
    // Remains the answer when no interface takes the call or the client does not set a value.
    if (seconds)
        *seconds = -1.0f;
    if (info_)
        return info_->NotificationFrequency(seconds);
    if (progress_)
        return progress_->NotificationFrequency(seconds);
    return S_OK;
}

HRESULT XlateHelperJob::NoteBytesProcessed(INT characters) {
    if (info_)
        return info_->NoteBytesProcessed(characters);
    if (progress_)
        return progress_->NoteBytesProcessed(characters);
    return S_OK;
}

// Only passes the news on. The client's interfaces stay held until this object is destroyed.
HRESULT XlateHelperJob::Done(LONG terminatedNormally) {
    if (info_)
        return info_->Done(terminatedNormally);
    if (progress_)
        return progress_->Done(terminatedNormally);
    return S_OK;
}
