#pragma once
// The worker of a BackgroundTranslator: a thread in the multithreaded
// apartment that translates the sentences it is handed one after another,
// each as a translation of its own for the engine (with its own
// SentenceTranslationCallbacks), and keeps what came of each until the
// user-interface thread takes it. While the engine works on a sentence, it
// readies the next one and hands it to that sentence's Done, which starts
// it on the engine's thread; then it turns the result back to LF line ends
// and hands it over, so the engine waits for neither. It hands results
// over in batches: it posts WM_KICKIDLE (for results) once the
// user-interface thread has taken all it was told of and a batch is full,
// the first result of it waited long enough, or no sentence is left to
// translate. Then it waits for more: it ends when it is stopped, and posts
// WM_KICKIDLE then, so that a worker whose input ran out for a moment need
// not be started anew.

#include "editor/document/backgroundtranslator.h"
#include "editor/document/donefollowup.h"
#include "editor/document/workerthread.h"
#include "platform/com/comobject.h"
#include "platform/engine/translationengine.h"
#include "platform/win/sync.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>

class SentenceCallbacksPool;
class SentenceTranslationCallbacks;

class BackgroundTranslator::BackgroundTranslatingThread : public ComObject<IUnknown>,
                                                          public BackgroundWorkerThread {
public:
    explicit BackgroundTranslatingThread(std::vector<Sentence> sentences);
    // Lets go of the results it still holds on another thread.
    ~BackgroundTranslatingThread() override;

    // On the starting thread; `context` may be null.
    void Start(IDispatch* engine, IDispatch* context);
    // Any thread: the worker stops waiting for the engine (telling it to
    // stop) or for sentences, and takes no further sentence.
    void Stop();
    // More sentences, moved out of `sentences`, which is emptied; false
    // (none taken) once the worker has ended. On one thread, which frees
    // the sentences the worker is done with.
    bool Add(std::vector<Sentence>& sentences);
    // The sentences added that it has not begun to translate.
    size_t Waiting() const;

    // Results handed over at once / once the first of them waited this long.
    static constexpr size_t kResultsPerKick = 64;
    static constexpr std::chrono::milliseconds kLongestResultWait{15};

    // What came of the first sentence not taken yet: kRunning while it
    // has not come; that also tells the worker to post for its next results.
    State FrontState();
    std::u16string FrontOutputText();
    std::vector<WordAlignmentRecord> FrontWordRecords();
    // Moves both out of the first result; nothing when none has come.
    void TakeFront(std::u16string& output, std::vector<WordAlignmentRecord>& records);
    // Forgets the first result; false when none had come. What is left of
    // it goes back to the worker, unless a copy still shares its entries.
    bool DropFront();
    // Buffers of taken results, handed to the worker with the next results
    // taken over, to be filled again or freed there.
    void GiveBack(std::u16string& output, std::vector<WordAlignmentRecord>& records);

private:
    struct Result {
        State state = kFinished;
        std::u16string output;
        std::vector<WordAlignmentRecord> records;
    };

    // A sentence readied or begun: the engine's translation of it, or for a
    // sentence that is its own translation, its text. On lines of its own:
    // the engine's thread starts it from a Done while the worker changes the
    // jobs beside it; what that thread reads and writes comes first.
    struct alignas(64) EngineJob : DoneFollowUp::Start {
        ComPtr<SentenceTranslationCallbacks> callbacks;
        ComPtr<IDispatch> job;
        // Readying it, or starting it on the engine's thread, failed: it
        // fails as it begins.
        std::exception_ptr failure;
        // Whose engine starts it from that Done.
        BackgroundTranslatingThread* worker = nullptr;
        // Started by the Done of the sentence before it.
        bool begun = false;
        bool readied = false;
        std::u16string kept;

        // On the engine's thread, from the Done of the sentence before.
        void operator()() noexcept override;
    };
    // Lets go of a next sentence handed to the Done of one the worker
    // stops waiting for: taken back, or stopped once begun.
    class FollowUpGuard;

    void Run();
    // The sentences in turn until none is left or it is stopped; throws
    // for the sentence that failed.
    void translateAll(const Taken& handed);
    // The next sentence added, which stays the worker's until it takes the
    // next batch; with `wait`, waits for one. False when stopped (or,
    // without `wait`, when none is there).
    bool takeNext(Sentence*& sentence, bool wait);
    // The next sentence of the batch, without the lock.
    bool takeFromBatch(Sentence*& sentence);
    // Under the lock: the next sentence, taking the added ones over when the
    // batch is done.
    bool takeFront(Sentence*& sentence);
    // `sentence` as the engine will get it; its text may be taken.
    EngineJob ready(Sentence& sentence, SentenceCallbacksPool& pool);
    // Hands a readied sentence to the engine, unless the Done before did.
    void begin(EngineJob& job);
    // The engine's StartTranslation for it, on any thread.
    void startEngine(EngineJob& job) const;
    // Hands `next` to the Done of `current`; whether it took it.
    bool handToDone(EngineJob& current, EngineJob& next);
    // Waits for the engine to be done with it; false when stopped meanwhile.
    bool await(EngineJob& begun);
    // What came of it, with LF line ends.
    Result collect(EngineJob& done);
    // Hands `result` over.
    void deliver(Result result);
    // Under the lock: how long unannounced results may still wait.
    DWORD announceWait() const;
    DWORD pendingAnnounceWait() const;
    // Posts for the results unless a post is outstanding.
    void announce();
    // The first result not taken: from those the user-interface thread
    // holds, else from all delivered so far, taken over under one lock;
    // null when none has come.
    const Result* front();

    // The engine and what its starts take, while the worker translates, and
    // whether it was stopped: what the engine's thread reads as a Done starts
    // the next sentence. Written as the worker starts (and by Stop), on a
    // line apart from all that the worker and the user-interface thread
    // change per sentence.
    alignas(64) ITranslationEngine3* engine3_ = nullptr;
    ITranslationEngine2* engine2_ = nullptr;
    ITranslationEngine* engine1_ = nullptr;
    IDispatch* alerter_ = nullptr;
    IDispatch* context_ = nullptr;
    // Set by Stop: the worker takes no further sentence of its batch.
    std::atomic<bool> stopped_{false};
    alignas(64) ScopedHandle stop_;
    // Signalled as sentences are added.
    ScopedHandle added_;
    mutable std::mutex mutex_;
    // The sentences trade places as the worker takes them over in batches:
    // it reads them where they lie, and the thread that added them frees
    // them, so neither takes the lock nor frees the other's blocks per
    // sentence.
    std::vector<Sentence> input_;
    // The worker's batch, those from `batchNext_` on not taken yet.
    std::vector<Sentence> batch_;
    size_t batchNext_ = 0;
    // Batches the worker is done with, and the adding thread's room for them.
    std::vector<Sentence> spent_;
    std::vector<Sentence> spentRoom_;
    // How many sentences the worker took over (under the lock) and began.
    size_t takenOver_ = 0;
    std::atomic<size_t> begun_{0};
    // The worker's: a readied text with CR LF line ends.
    std::u16string crLfText_;
    // How long delivered results may still wait unannounced, as the last
    // delivery found it; the worker's own.
    DWORD announceWait_ = INFINITE;
    bool accepting_ = true;
    // The two lists trade places as the user-interface thread takes results
    // over, each keeping its room: no block of one thread is freed on the
    // other's, which would wait for that thread's heap.
    std::vector<Result> results_;
    // Delivered results the user-interface thread took over, those from
    // `takenFront_` on not dropped yet; only that thread uses them.
    std::vector<Result> taken_;
    size_t takenFront_ = 0;
    // Given back by the user-interface thread: gathered there, handed over
    // under the lock, reused or freed by the worker.
    std::vector<Result> givenBack_;
    std::vector<Result> toFree_;
    std::vector<Result> freeing_;
    // The worker's: room for the results to come. The window gives results
    // back in batches as large as the worker runs ahead of it, so nearly all
    // are kept, up to a bound, and none once translating ends.
    std::vector<Result> spare_;
    static constexpr size_t kSpareResults = 32 * kResultsPerKick;
    // Keeps what is given back as room (the rest is freed).
    void keepRoom();
    void releaseRoom();
    // Posted for results the user-interface thread has not looked for yet.
    bool kicked_ = false;
    std::chrono::steady_clock::time_point firstWaiting_;
};
