#pragma once
// What both translation windows keep of their translation: the engine's job
// on the source, the one object that serves it the source and takes the
// translation (cut off from the window when the job is cancelled), and the
// sentences recorded from what the engine writes, each with its piece of
// the source and the word records that lie inside both, as long as the
// sentences line up with the source.

#include "framework/flatwordrecords.h"
#include "platform/com/comptr.h"
#include "windowparts/mycombosourcesinkprogressguy.h"
#include "windowparts/translatedsentence.h"

#include <string>
#include <vector>

class WindowTranslationJob {
public:
    // Starts the engine's job on `engineText` (CR LF) for the window, with
    // the sentences recorded afresh; when the start throws, nothing is left
    // running.
    void Start(IDispatch* engine, TranslationJobWindow* window, const std::u16string& engineText,
               IDispatch* errorSink);
    // Stops the engine's job and cuts its object off from the window.
    void Cancel();
    bool IsRunning() const { return fJob != nullptr; }

    // The next `length` characters of `engineText` from where the last
    // sentence ended (to its end when the length passes it).
    std::u16string TakeSource(const std::u16string& engineText, uint32_t length);
    // Records a sentence of `consumed` source characters of `engineText`; a
    // piece without a count (plain characters, or 0) ends the recording for
    // this job.
    void Record(const std::u16string& engineText, const FlatWordRecords& words, uint32_t consumed,
                const std::u16string& translation);
    std::vector<TranslatedSentence>& Sentences() { return fSentences; }
    const std::vector<TranslatedSentence>& Sentences() const { return fSentences; }
    bool IsRecording() const { return fRecording; }

private:
    ComPtr<IDispatch> fJob;
    MyComboSourceSinkProgressGuy* fCallbackObject = nullptr;
    ComPtr<IDispatch> fCallbackDispatch;
    bool fRecording = true;
    uint32_t fConsumed = 0;
    std::vector<TranslatedSentence> fSentences;
};
