#pragma once
// Builds, on a worker thread, the context that engines of the newest
// generation take with a sentence: the engine reads the source text that
// precedes the sentence and gives a context object, which the document
// passes on to the translator. When building fails the document translates
// without a context.
//
// The engine reads the text through a callback object that lives in the
// apartment of the (user-interface) thread that starts the builder; the
// worker thread, in a single-threaded apartment of its own, waits in the
// engine's call and hands the context back through a stream. Its failures
// end in state kFailed with one line in the error window. A worker that ends
// posts WM_KICKIDLE to the main window.

#include "platform/com/comptr.h"
#include "platform/com/dispatch.h"

#include <cstdint>
#include <memory>
#include <string>

class BackgroundContextBuilder {
public:
    enum State : int32_t {
        kNotStarted = 0,
        kRunning = 1,
        // The context is ready.
        kFinished = 2,
        kFailed = 3,
    };

    explicit BackgroundContextBuilder(IDispatch* engine);
    ~BackgroundContextBuilder();
    BackgroundContextBuilder(const BackgroundContextBuilder&) = delete;
    BackgroundContextBuilder& operator=(const BackgroundContextBuilder&) = delete;

    // The preceding source text, LF line ends. Lets a running worker go first.
    void SetText(std::u16string text);
    // On the user-interface thread: lets a running worker go and starts a new
    // one; returns once it has taken its interfaces over or has failed.
    // Throws HResultException when no thread can be made (E_FAIL) or the
    // engine cannot be marshalled.
    void Start();
    State GetState() const;
    // In kFinished, on the user-interface thread: the context (null when the
    // engine gave none), the same object on every call. Throws
    // HResultException when it cannot be taken over.
    ComPtr<IDispatch> GetContext();

    // The document's own: the sentence the context is for.
    int32_t sentenceIndex = -1;

private:
    class BackgroundContextBuilderThread;

    // Shared with the worker, which converts it on its own thread.
    std::shared_ptr<const std::u16string> text_ = std::make_shared<const std::u16string>();
    ComPtr<BackgroundContextBuilderThread> worker_;
    ComPtr<IDispatch> engine_;
};
