#pragma once
// The worker of a BackgroundTranslator: a thread in the multithreaded
// apartment that translates the sentences it is handed one after another,
// each as a translation of its own for the engine (with its own
// SentenceTranslationCallbacks), and keeps what came of each until the
// user-interface thread takes it. It posts WM_KICKIDLE when a result waits
// where none waited, and when it ends: it ends once no sentence is left, or
// when it is stopped.

#include "editor/document/backgroundtranslator.h"
#include "editor/document/workerthread.h"
#include "platform/com/comobject.h"
#include "platform/win/sync.h"

#include <deque>
#include <mutex>

class EngineGenerations;

class BackgroundTranslator::BackgroundTranslatingThread : public ComObject<IUnknown>,
                                                          public BackgroundWorkerThread {
public:
    explicit BackgroundTranslatingThread(std::vector<Sentence> sentences);

    // On the starting thread; `context` may be null.
    void Start(IDispatch* engine, IDispatch* context);
    // Any thread: the worker stops waiting for the engine, tells it to stop
    // and takes no further sentence.
    void Stop();
    // More sentences; false (none taken) once the worker has ended.
    bool Add(std::vector<Sentence> sentences);

    // What came of the first sentence not taken yet: kRunning while it
    // has not come.
    State FrontState() const;
    std::u16string FrontOutputText() const;
    std::vector<WordAlignmentRecord> FrontWordRecords() const;
    // Forgets the first result; false when none had come.
    bool DropFront();

private:
    struct Result {
        State state;
        std::u16string output;
        std::vector<WordAlignmentRecord> records;
    };

    void Run();
    bool takeNext(Sentence& sentence);
    // Translates one sentence; false when stopped meanwhile.
    bool translate(const EngineGenerations& engine, IDispatch* alerter, IDispatch* context,
                   const Sentence& sentence, Result& result);
    void deliver(Result result);

    ScopedHandle stop_;
    mutable std::mutex mutex_;
    std::deque<Sentence> input_;
    bool accepting_ = true;
    std::deque<Result> results_;
};
