#include "editor/document/backgroundtranslatingthread.h"

#include "editor/document/sentencecallbackspool.h"
#include "editor/document/sentencetranslationcallbacks.h"
#include "engine/enginegenerations.h"
#include "framework/appbase.h"
#include "framework/errorloggingalerter.h"
#include "framework/textoffsetadjusterkinds.h"
#include "platform/com/apartment.h"
#include "platform/com/hresultexception.h"
#include "platform/engine/translationjob.h"
#include "platform/win/reusedthreads.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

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

} // namespace

BackgroundTranslator::BackgroundTranslatingThread::BackgroundTranslatingThread(
    std::vector<Sentence> sentences)
    : stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      added_(CreateEventW(nullptr, FALSE, FALSE, nullptr)), input_(std::move(sentences)) {}

// The last reference goes in the window's apartment, where the results
// given back since the worker last took them may number thousands, with
// their records: freeing them there would stall the window for tens of
// milliseconds.
BackgroundTranslator::BackgroundTranslatingThread::~BackgroundTranslatingThread() {
    auto left = std::make_shared<std::vector<std::vector<Result>>>();
    for (std::vector<Result>* list :
         {&results_, &taken_, &givenBack_, &toFree_, &freeing_, &spare_})
        left->push_back(std::move(*list));
    // Not run: they go with the last of `left` here.
    RunOnReusedThread([left] { left->clear(); });
}

void BackgroundTranslator::BackgroundTranslatingThread::Start(IDispatch* engine,
                                                              IDispatch* context) {
    EngineGenerations generations(engine);
    StartThread(
        unknown(), [this] { Run(); },
        {newestGeneration(generations), MakeComObject<ErrorLoggingAlerter>().get(), context});
}

void BackgroundTranslator::BackgroundTranslatingThread::Stop() {
    {
        std::lock_guard guard(mutex_);
        accepting_ = false;
        input_.clear();
    }
    stopped_.store(true, std::memory_order_relaxed);
    SetEvent(stop_.get());
}

bool BackgroundTranslator::BackgroundTranslatingThread::Add(std::vector<Sentence>& sentences) {
    {
        std::lock_guard guard(mutex_);
        if (!accepting_)
            return false;
        spentRoom_.swap(spent_);
        input_.insert(input_.end(), std::make_move_iterator(sentences.begin()),
                      std::make_move_iterator(sentences.end()));
    }
    SetEvent(added_.get());
    // What is left of them, and the batches the worker is done with, go
    // outside the lock.
    sentences.clear();
    spentRoom_.clear();
    return true;
}

size_t BackgroundTranslator::BackgroundTranslatingThread::Waiting() const {
    std::lock_guard guard(mutex_);
    return input_.size() + takenOver_ - begun_.load(std::memory_order_relaxed);
}

DWORD BackgroundTranslator::BackgroundTranslatingThread::pendingAnnounceWait() const {
    std::lock_guard guard(mutex_);
    return announceWait();
}

bool BackgroundTranslator::BackgroundTranslatingThread::takeFromBatch(Sentence*& sentence) {
    if (batchNext_ == batch_.size() || stopped_.load(std::memory_order_relaxed))
        return false;
    sentence = &batch_[batchNext_++];
    return true;
}

bool BackgroundTranslator::BackgroundTranslatingThread::takeFront(Sentence*& sentence) {
    if (!accepting_)
        return false;
    if (batchNext_ == batch_.size()) {
        if (input_.empty())
            return false;
        // The batch done goes to the adding thread, which took the one
        // before as it added these.
        spent_.swap(batch_);
        batch_.clear();
        batch_.swap(input_);
        batchNext_ = 0;
        takenOver_ += batch_.size();
    }
    sentence = &batch_[batchNext_++];
    return true;
}

bool BackgroundTranslator::BackgroundTranslatingThread::takeNext(Sentence*& sentence, bool wait) {
    for (;;) {
        if (takeFromBatch(sentence))
            return true;
        {
            std::lock_guard guard(mutex_);
            if (!accepting_)
                return false;
            if (takeFront(sentence))
                return true;
        }
        if (!wait)
            return false;
        // The results so far were announced as the input ran out.
        HANDLE events[] = {added_.get(), stop_.get()};
        if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0)
            return false;
    }
}

void BackgroundTranslator::BackgroundTranslatingThread::deliver(Result result) {
    bool due = true;
    {
        std::lock_guard guard(mutex_);
        if (results_.empty())
            firstWaiting_ = std::chrono::steady_clock::now();
        results_.push_back(std::move(result));
        const DWORD wait = announceWait();
        const bool left = batchNext_ < batch_.size() || !input_.empty();
        due = !left || results_.size() >= kResultsPerKick || wait == 0;
        // Once announced, the results wait for no time.
        announceWait_ = due ? INFINITE : wait;
        freeing_.swap(toFree_);
    }
    if (due)
        announce();
    keepRoom();
}

void BackgroundTranslator::BackgroundTranslatingThread::keepRoom() {
    const size_t kept = std::min(freeing_.size(), kSpareResults - spare_.size());
    spare_.insert(spare_.end(), std::make_move_iterator(freeing_.begin()),
                  std::make_move_iterator(freeing_.begin() + std::ptrdiff_t(kept)));
    freeing_.clear();
}

DWORD BackgroundTranslator::BackgroundTranslatingThread::announceWait() const {
    if (kicked_ || results_.empty())
        return INFINITE;
    const auto waited = std::chrono::steady_clock::now() - firstWaiting_;
    if (waited >= kLongestResultWait)
        return 0;
    return DWORD(std::chrono::ceil<std::chrono::milliseconds>(kLongestResultWait - waited).count());
}

void BackgroundTranslator::BackgroundTranslatingThread::announce() {
    {
        std::lock_guard guard(mutex_);
        // A posted kick brings the user-interface thread to all of them.
        if (kicked_ || results_.empty())
            return;
        kicked_ = true;
    }
    AppBase::PostKickIdleForResults();
}

void BackgroundTranslator::BackgroundTranslatingThread::Run() {
    RunThread(
        COINIT_MULTITHREADED,
        [this](const Taken& taken) {
            translateAll(taken);
            releaseRoom();
        },
        // The sentence at hand failed; the document stops at it.
        [this](std::exception_ptr) {
            deliver({kFailed, {}, {}});
            releaseRoom();
        });
}

void BackgroundTranslator::BackgroundTranslatingThread::releaseRoom() {
    std::vector<Result>().swap(spare_);
}

class BackgroundTranslator::BackgroundTranslatingThread::FollowUpGuard {
public:
    FollowUpGuard(SentenceTranslationCallbacks* current, EngineJob& next)
        : current_(current), next_(next) {}
    FollowUpGuard(const FollowUpGuard&) = delete;
    FollowUpGuard& operator=(const FollowUpGuard&) = delete;
    // Done came: it started the next sentence, or left it to the worker.
    void Dismiss() { current_ = nullptr; }
    ~FollowUpGuard() {
        if (!current_)
            return;
        // Taken by Done: begun (or not, once stopped) before Done is signalled.
        if (!current_->FollowUp().Disarm())
            WaitForSingleObject(current_->DoneEvent(), INFINITE);
        if (auto running = next_.job.query<ITranslationJob>())
            running->Stop();
    }

private:
    SentenceTranslationCallbacks* current_;
    EngineJob& next_;
};

void BackgroundTranslator::BackgroundTranslatingThread::translateAll(const Taken& handed) {
    alerter_ = handed[1].get();
    context_ = handed[2].get();
    EngineGenerations generations(handed[0].get());
    engine3_ = generations.engine3.get();
    engine2_ = generations.engine2.get();
    engine1_ = generations.engine1.get();
    if (generations.engine3)
        ThrowIfFailed(generations.engine3->SetErrorSink(alerter_));
    else if (!generations.engine2 && !generations.engine1)
        throw HResultException(E_NOINTERFACE);
    Sentence* sentence = nullptr;
    SentenceCallbacksPool pool;
    if (!takeNext(sentence, true))
        return;
    EngineJob next = ready(*sentence, pool);
    // The engine is done with it; what came of it is not handed over yet.
    EngineJob done;
    for (;;) {
        EngineJob current = std::exchange(next, EngineJob());
        std::exception_ptr failure;
        try {
            begin(current);
        } catch (...) {
            failure = std::current_exception();
        }
        // With the engine at work: the next sentence readied and handed to
        // this one's Done, then the last result handed over.
        bool handed = false;
        if (!failure && takeNext(sentence, false)) {
            next = ready(*sentence, pool);
            handed = handToDone(current, next);
        }
        FollowUpGuard guard(handed ? current.callbacks.get() : nullptr, next);
        if (done.readied) {
            deliver(collect(done));
            done = EngineJob();
        } else {
            announceWait_ = pendingAnnounceWait();
        }
        if (failure)
            std::rethrow_exception(failure);
        if (!await(current))
            return;
        guard.Dismiss();
        done = std::move(current);
        if (!next.readied && takeNext(sentence, false))
            next = ready(*sentence, pool);
        if (!next.readied) {
            deliver(collect(done));
            done = EngineJob();
            if (!takeNext(sentence, true))
                return;
            next = ready(*sentence, pool);
        }
    }
}

BackgroundTranslator::BackgroundTranslatingThread::EngineJob
BackgroundTranslator::BackgroundTranslatingThread::ready(Sentence& sentence,
                                                         SentenceCallbacksPool& pool) {
    EngineJob readied;
    readied.readied = true;
    if (sentence.useSourceAsTranslation) {
        readied.kept = std::move(sentence.text);
        return readied;
    }
    try {
        std::u16string_view text = sentence.text;
        // Most sentences hold no LF: the callbacks copy them as they are.
        if (text.find(u'\n') != std::u16string_view::npos) {
            TextOffsetAdjuster_PosSetting moveSettings(sentence.settings);
            ConvertLfToCrLf(text, moveSettings, &crLfText_);
            text = crLfText_;
        }
        readied.callbacks = pool.Take(text, sentence.settings);
    } catch (...) {
        readied.failure = std::current_exception();
    }
    return readied;
}

void BackgroundTranslator::BackgroundTranslatingThread::begin(EngineJob& job) {
    begun_.store(begun_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    if (job.failure)
        std::rethrow_exception(job.failure);
    if (job.callbacks && !job.begun)
        startEngine(job);
}

void BackgroundTranslator::BackgroundTranslatingThread::startEngine(EngineJob& job) const {
    IDispatch* self = static_cast<ITranslationSource*>(job.callbacks.get());
    if (engine3_)
        ThrowIfFailed(engine3_->StartTranslation(self, self, self, context_, job.job.put()));
    else if (engine2_)
        ThrowIfFailed(engine2_->StartTranslation(self, self, self, alerter_, job.job.put()));
    else
        ThrowIfFailed(engine1_->StartTranslation(self, self, self, alerter_, job.job.put()));
}

bool BackgroundTranslator::BackgroundTranslatingThread::handToDone(EngineJob& current,
                                                                   EngineJob& next) {
    // Only a sentence the engine translates hears a Done, and only one the
    // engine will translate is started from there.
    if (!current.callbacks || !current.job || !next.callbacks || next.failure)
        return false;
    next.worker = this;
    return current.callbacks->FollowUp().Arm(&next, next.callbacks.get(),
                                             SentenceTranslationCallbacks::kStartBytes);
}

void BackgroundTranslator::BackgroundTranslatingThread::EngineJob::operator()() noexcept {
    // A stopped worker takes no further sentence.
    if (worker->stopped_.load(std::memory_order_relaxed))
        return;
    try {
        worker->startEngine(*this);
    } catch (...) {
        failure = std::current_exception();
    }
    begun = true;
}

bool BackgroundTranslator::BackgroundTranslatingThread::await(EngineJob& begun) {
    if (!begun.callbacks)
        return true;
    HANDLE ends[] = {begun.callbacks->DoneEvent(), stop_.get()};
    DWORD ended = WAIT_TIMEOUT;
    // Results that waited long enough are handed over while the engine works.
    while ((ended = WaitForMultipleObjects(2, ends, FALSE, announceWait_)) == WAIT_TIMEOUT) {
        announce();
        announceWait_ = pendingAnnounceWait();
    }
    if (ended != WAIT_OBJECT_0) {
        // No one waits for this sentence any more.
        if (auto running = begun.job.query<ITranslationJob>())
            running->Stop();
        return false;
    }
    return true;
}

BackgroundTranslator::BackgroundTranslatingThread::Result
BackgroundTranslator::BackgroundTranslatingThread::collect(EngineJob& done) {
    if (!done.callbacks)
        return {kFinished, std::move(done.kept), {}};
    SentenceTranslationCallbacks* callbacks = done.callbacks.get();
    Result result;
    if (!spare_.empty()) {
        result = std::move(spare_.back());
        spare_.pop_back();
    }
    result.state = callbacks->TerminatedAbnormally() ? kFinishedAbnormally : kFinished;
    callbacks->TakeResults(result.output, result.records);
    return result;
}

const BackgroundTranslator::BackgroundTranslatingThread::Result*
BackgroundTranslator::BackgroundTranslatingThread::front() {
    if (takenFront_ == taken_.size()) {
        taken_.clear();
        takenFront_ = 0;
        std::lock_guard guard(mutex_);
        taken_.swap(results_);
        if (toFree_.empty())
            toFree_.swap(givenBack_);
        // Room for all of them given back, made before any is, with some
        // to spare for those of the batch before that the window still
        // holds: grown as they came, a batch of tens of thousands would
        // copy megabytes into fresh pages in one step of the window.
        const size_t room = givenBack_.size() + taken_.size();
        givenBack_.reserve(room + room / 8);
    }
    return takenFront_ == taken_.size() ? nullptr : &taken_[takenFront_];
}

BackgroundTranslator::State BackgroundTranslator::BackgroundTranslatingThread::FrontState() {
    // Read first: a worker delivers its results before it is finished.
    const bool ended = Finished();
    if (const Result* result = front())
        return result->state;
    std::lock_guard guard(mutex_);
    if (!results_.empty())
        return results_.front().state;
    kicked_ = false;
    // A worker that ended without a result for the sentence failed before it.
    return ended ? kFailed : kRunning;
}

std::u16string BackgroundTranslator::BackgroundTranslatingThread::FrontOutputText() {
    const Result* result = front();
    return result ? result->output : std::u16string();
}

std::vector<WordAlignmentRecord>
BackgroundTranslator::BackgroundTranslatingThread::FrontWordRecords() {
    const Result* result = front();
    return result ? result->records : std::vector<WordAlignmentRecord>();
}

void BackgroundTranslator::BackgroundTranslatingThread::TakeFront(
    std::u16string& output, std::vector<WordAlignmentRecord>& records) {
    if (!front())
        return;
    // The results taken over are this thread's alone.
    Result& result = taken_[takenFront_];
    output = std::move(result.output);
    records = std::move(result.records);
}

void BackgroundTranslator::BackgroundTranslatingThread::GiveBack(
    std::u16string& output, std::vector<WordAlignmentRecord>& records) {
    givenBack_.push_back({kFinished, std::move(output), std::move(records)});
    output.clear();
    records.clear();
}

bool BackgroundTranslator::BackgroundTranslatingThread::DropFront() {
    if (!front())
        return false;
    Result& dropped = taken_[takenFront_];
    // The counts of shared entries are this thread's: only entries no copy
    // shares may go to the worker.
    const bool sharesNone =
        std::all_of(dropped.records.begin(), dropped.records.end(),
                    [](const auto& record) { return record.GetSharedEntry().UseCount() <= 1; });
    if (sharesNone && (!dropped.output.empty() || !dropped.records.empty()))
        givenBack_.push_back(std::move(dropped));
    // What is not given back goes now, as the window drops it.
    dropped = Result();
    ++takenFront_;
    if (takenFront_ == taken_.size()) {
        // All taken: the next result needs a kick of its own, even when the
        // window does not ask for the state again before it comes.
        std::lock_guard guard(mutex_);
        if (results_.empty())
            kicked_ = false;
    }
    return true;
}
