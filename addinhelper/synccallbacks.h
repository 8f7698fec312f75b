#pragma once
// The three callback objects of one synchronous translation: the source
// hands out the whole text once, the sink gathers the translation, the
// progress object signals the call's event at Done and tells whether the
// engine ended normally. Each engine call counts as a sign of life.

#include "framework/messagepump.h"
#include "platform/com/dispatchof.h"
#include "platform/engine/translationprogress.h"
#include "platform/engine/translationsink.h"
#include "platform/engine/translationsource.h"

#include <memory>
#include <string>

class SyncSource : public ComObject<DispatchOf<ITranslationSource>> {
public:
    SyncSource(std::u16string text, std::shared_ptr<WaitBound> bound);
    HRESULT ReadCharacters(BSTR* data) override;

private:
    std::u16string text_;
    std::shared_ptr<WaitBound> bound_;
};

class SyncSink : public ComObject<DispatchOf<ITranslationSink>> {
public:
    explicit SyncSink(std::shared_ptr<WaitBound> bound);
    HRESULT WriteCharacters(BSTR data) override;
    const std::u16string& Text() const { return text_; }

private:
    std::u16string text_;
    std::shared_ptr<WaitBound> bound_;
};

class SyncProgress : public ComObject<DispatchOf<ISimplrEzurelationProgress>> {
public:
    // `event` stays the caller's; it must outlive the object's use.
    SyncProgress(HANDLE event, std::shared_ptr<WaitBound> bound);
    HRESULT NotificationFrequency(FLOAT* seconds) override;
    HRESULT NoteBytesProcessed(INT bytes) override;
    HRESULT Done(LONG terminatedNormally) override;

    bool EndedNormally() const { return endedNormally_; }
    // Forgets the event, once the caller has stopped waiting for it.
    void Detach() { event_ = nullptr; }

private:
    HANDLE event_;
    std::shared_ptr<WaitBound> bound_;
    bool endedNormally_ = false;
};
