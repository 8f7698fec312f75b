#pragma once
// Finds where the sentences of a text end, as the engine decides it, on a
// worker thread. The document gives it the text of the sentence (or
// sentences) to scan, starts it, polls its state from its idle task and
// takes the sentence lengths; when the text ends inside a sentence and more
// text follows, it extends the text and starts again.
//
// The engine reads the text through a callback object that lives in the
// apartment of the (user-interface) thread that starts the scanner; the
// worker thread, in a single-threaded apartment of its own, only waits in
// the engine's calls. It tries the engine's whole-text scan first and scans
// sentence by sentence (for at most about a second) when that fails. Its
// failures end in state kFailed with one line in the error window; the
// engine's own errors reach the window through an ErrorLoggingAlerter. A
// worker that ends posts WM_KICKIDLE to the main window.

#include "platform/com/comptr.h"
#include "platform/com/dispatch.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BackgroundScanner {
public:
    enum State : int32_t {
        kNotStarted = 0,
        kRunning = 1,
        // The results are the lengths of the complete sentences.
        kFinished = 2,
        // The text holds no complete sentence: it runs on into the text
        // that follows.
        kNeedsMoreText = 3,
        kFailed = 4,
    };

    explicit BackgroundScanner(IDispatch* engine);
    ~BackgroundScanner();
    BackgroundScanner(const BackgroundScanner&) = delete;
    BackgroundScanner& operator=(const BackgroundScanner&) = delete;

    // LF line ends; `moreTextFollows` when the text is not the end of the
    // document. Lets a running worker go first.
    void SetText(std::u16string text, bool moreTextFollows);
    std::u16string GetText() const { return *text_; }
    // On the user-interface thread: lets a running worker go and starts a new
    // one; returns once it has taken its interfaces over or has failed.
    // Throws HResultException when no thread can be made (E_FAIL) or an
    // interface cannot be marshalled.
    void Start();
    State GetState() const;
    // The sentence lengths in LF text, in order; in kNeedsMoreText without
    // the unfinished last one (so none).
    std::vector<uint32_t> GetResults() const;

    // The document's own: the sentence the text starts at, and how many
    // sentences it has fed in.
    int32_t firstSentence = 0;
    int32_t fedSentences = 0;

private:
    class BackgroundScanningThread;

    // Shared with the worker, which converts it on its own thread.
    std::shared_ptr<const std::u16string> text_ = std::make_shared<const std::u16string>();
    bool moreTextFollows_ = false;
    ComPtr<BackgroundScanningThread> worker_;
    ComPtr<IDispatch> engine_;
};
