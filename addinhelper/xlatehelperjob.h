#pragma once
// The engine's view of one background translation of the helper: the
// source, sinks and progress object the engine calls, each call passed on
// at once to the client's object, through IXlateHelperInfo when it serves
// it, else through its own interface of that name, else answered here.

#include "addinhelper/xlatehelperinterfaces.h"
#include "platform/com/dispatchof.h"
#include "platform/engine/translationprogress.h"
#include "platform/engine/translationsink.h"
#include "platform/engine/translationsource.h"

class XlateHelperJob : public DispatchObjectOf<ITranslationSource, DispatchOf<ITranslationSink>,
                                               DispatchOf<IFancyTranslationSink>,
                                               DispatchOf<ISimplrEzurelationProgress>> {
public:
    // `client` may be null: every call is then answered here.
    explicit XlateHelperJob(IDispatch* client);

    HRESULT ReadCharacters(BSTR* data) override;
    HRESULT WriteCharacters(BSTR data) override;
    HRESULT WriteSentence(VARIANT dictIds, VARIANT dictWordLens, VARIANT srcStarts,
                          VARIANT srcLengths, VARIANT srcPoses, VARIANT srcEntries,
                          VARIANT trgStarts, VARIANT trgLengths, VARIANT trgPoses,
                          VARIANT trgEntries, INT inputTextConsumed, BSTR outputText) override;
    HRESULT NotificationFrequency(FLOAT* seconds) override;
    HRESULT NoteBytesProcessed(INT characters) override;
    HRESULT Done(LONG terminatedNormally) override;

private:
    ComPtr<IXlateHelperInfo> info_;
    ComPtr<ITranslationSource> source_;
    ComPtr<ITranslationSink> sink_;
    ComPtr<IFancyTranslationSink> fancySink_;
    ComPtr<ISimplrEzurelationProgress> progress_;
};
