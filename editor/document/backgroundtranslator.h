#pragma once
// Translates one sentence on a worker thread so that the user interface
// stays responsive. The document gives it the sentence's source text, its
// part-of-speech settings and optionally a context (BackgroundContextBuilder),
// starts it, polls its state from its idle task and, once it has finished,
// takes the translated text and word alignment records.
//
// The engine's callbacks (source, sinks, progress) go to an object of the
// apartment of the (user-interface) thread that starts the translator; the
// worker thread, in the multithreaded apartment, starts the engine and waits
// for its Done, then converts the results back to LF line ends before it
// finishes. Letting a running worker go (SetText and the other setters, a
// new Start, destruction) tells the engine to stop and ends the worker's
// wait, also when the engine would never call Done. The engine's errors
// reach the error window through an ErrorLoggingAlerter. A worker that ends
// posts WM_KICKIDLE to the main window.

#include "framework/possettingitem.h"
#include "framework/wordalignmentrecord.h"
#include "platform/com/comptr.h"
#include "platform/com/dispatch.h"

#include <cstdint>
#include <string>
#include <vector>

class BackgroundTranslator {
public:
    enum State : int32_t {
        kNotStarted = 0,
        kRunning = 1,
        // Also at once for a sentence that uses its source as translation.
        kFinished = 2,
        // The engine reported an abnormal end or sent more than one sentence.
        kFinishedAbnormally = 3,
        kFailed = 4,
    };

    // The engine reads at most this much of a sentence; a longer one is cut
    // (without splitting a character) and a line in the error window says so.
    static constexpr size_t kMaxSentenceLength = 32000;

    explicit BackgroundTranslator(IDispatch* engine);
    ~BackgroundTranslator();
    BackgroundTranslator(const BackgroundTranslator&) = delete;
    BackgroundTranslator& operator=(const BackgroundTranslator&) = delete;

    // Each lets a running worker go first. The text has LF line ends; the
    // settings' offsets are relative to it.
    void SetText(std::u16string text);
    void SetUseSourceAsTranslation(bool use);
    void SetContext(IDispatch* context);
    void SetPOSSettings(std::vector<POSSettingItem> settings);
    void SetTextAndPOSSettings(std::u16string text, std::vector<POSSettingItem> settings);

    // On the user-interface thread: lets a running worker go and, unless the
    // sentence uses its source as translation, starts a new one; returns once
    // it has taken its interfaces over or has failed. Throws HResultException
    // when no thread can be made (E_FAIL) or an interface cannot be marshalled.
    void Start();
    State GetState() const;
    // Once finished (normally or not): the translation with LF line ends, or
    // the source for a sentence that uses its source as translation.
    std::u16string GetOutputText() const;
    // Once finished: ranges relative to the LF texts; none for a sentence
    // that uses its source as translation.
    std::vector<WordAlignmentRecord> GetWordRecords() const;

    // The document's own: the sentence being translated.
    int32_t sentenceIndex = -1;

private:
    class BackgroundTranslatingThread;
    void dropWorker();

    std::u16string text_;
    bool useSourceAsTranslation_ = false;
    ComPtr<IDispatch> context_;
    std::vector<POSSettingItem> settings_;
    ComPtr<BackgroundTranslatingThread> worker_;
    ComPtr<IDispatch> engine_;
};
