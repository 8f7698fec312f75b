/*
 * Splits a text into sentence lengths on a worker thread. The worker first has the engine scan the
 * whole text and, if that fails, goes sentence by sentence; either way the ends are mapped to LF
 * text and then turned into lengths. It is also the engine's text source, whose read position and
 * end-reached flag steer the second scan and the choice between kFinished and kNeedsMoreText. The
 * owner calls SetText and Start, polls GetState and then takes GetResults.
 */
#include "editor/document/backgroundscanner.h"

#include "editor/document/chunkedtranslationsource.h"
#include "editor/document/sentencescannergenerations.h"
#include "editor/document/workermessages.h"
#include "editor/document/workerthread.h"
#include "framework/errorloggingalerter.h"
#include "platform/com/apartment.h"
#include "platform/com/arrayvalues.h"
#include "platform/com/hresultexception.h"
#include "platform/win/tickcount.h"

namespace {

constexpr size_t kLargePiece = 2000;
constexpr size_t kSmallPiece = 200;
// What the whole-text scan passes the engine; its meaning is the engine's.
constexpr LONG kWholeTextLimit = 1000;
// The sentence-by-sentence scan stops after this long.
constexpr DWORD kSentenceScanMilliseconds = 1000;

// The engine gave a sentence of no length.
struct EmptySentence {};

} // namespace

class BackgroundScanner::BackgroundScanningThread : public ChunkedTranslationSource,
                                                    public BackgroundWorkerThread {
public:
    BackgroundScanningThread(std::shared_ptr<const std::u16string> text, bool moreTextFollows)
        : ChunkedTranslationSource(std::move(text), kLargePiece),
          moreTextFollows_(moreTextFollows) {}

    // On the starting thread.
    // The worker thread reads the text from this object itself (it guards
    // its own state): through a proxy every piece the engine reads would
    // wait for a turn of the starting thread's loop.
    void Start(IDispatch* engine) {
        StartThread(unknown(), [this] { Run(); },
                    {engine, MakeComObject<ErrorLoggingAlerter>().get()});
    }

    State GetState() const {
        if (!Finished())
            return kRunning;
        if (Failed())
            return kFailed;
        // A single sentence that ran into the end may be cut off there, so more text is asked for.
        // With two or more found, lengthsOf has dropped the last and cleared the flag, and the
        // state is kFinished.
        if (moreTextFollows_ && EndReached() && results_.size() <= 1)
            return kNeedsMoreText;
        return kFinished;
    }
    // Once finished.
    const std::vector<uint32_t>& Results() const { return results_; }

private:
    void Run() {
        RunThread(
            COINIT_APARTMENTTHREADED,
            [this](const Taken& taken) {
                results_ = lengthsOf(
                    scan(taken[0].get(), taken[1].get(), static_cast<ITranslationSource*>(this)));
            },
            [](std::exception_ptr failure) {
                LogWorkerFailure(failure, ScanningFailedLine, ScanningInternalErrorLine);
            });
    }

    std::vector<uint32_t> scan(IDispatch* engine, IDispatch* alerter, IDispatch* source) {
        SentenceScannerGenerations scanners(engine);
        std::vector<uint32_t> ends;
        if (!scanWholeText(scanners, alerter, source, ends)) {
            // The failed attempt may have read part or all of the text. Without the reset the
            // second scan would start in mid-text, and a stale end flag would make lengthsOf drop
            // a good sentence.
            ends.clear();
            SetReadPosition(0);
            ClearEndReached();
            scanSentenceBySentence(scanners, alerter, source, ends);
        }
        return ends;
    }

    // The sentence ends in LF text; false when the engine cannot scan the whole text.
    bool scanWholeText(const SentenceScannerGenerations& scanners, IDispatch* alerter,
                       IDispatch* source, std::vector<uint32_t>& ends) {
        if (!scanners.scanner3)
            return false;
        try {
            ComVariant found;
            ThrowIfFailed(scanners.scanner3->FindAllSentenceEnds(source, 0, alerter,
                                                                 kWholeTextLimit, found.put()));
            ends = ReadArrayValues(found).values;
        } catch (...) {
            return false;
        }
        ToLfOffsets(ends);
        // Outside the try on purpose: an end at 0 fails the whole scan instead of leading to the
        // sentence-by-sentence one.
        for (uint32_t end : ends)
            if (end == 0)
                throw EmptySentence();
        return true;
    }

    void scanSentenceBySentence(const SentenceScannerGenerations& scanners, IDispatch* alerter,
                                IDispatch* source, std::vector<uint32_t>& ends) {
        SetPieceLimit(kSmallPiece);
        const DWORD started = GetTickCount();
        uint32_t end = 0;
        for (;;) {
            size_t from = ReadPosition();
            LONG length = scanners.FindSentenceEnd(source, alerter);
            if (length == 0)
                break;
            if (length < 0)
                throw HResultException(E_UNEXPECTED);
            // The engine reads in pieces and so may have read past the sentence; the next search
            // must start right behind it.
            SetReadPosition(from + size_t(length));
            // Mapped as a pair, since CR LF shrinks to one character. For "Hi.", a line end and
            // "Yes." the engine's lengths 5 and 4 give the bounds 0, 5 and 5, 9, in LF text 0, 4
            // and 4, 8, so the ends are 4 and 8.
            std::vector<uint32_t> bounds{uint32_t(from), uint32_t(from + size_t(length))};
            ToLfOffsets(bounds);
            // Possible even with a positive length: a sentence of just the CR of a CR LF has both
            // bounds before the LF.
            if (bounds[1] == bounds[0])
                throw EmptySentence();
            end += bounds[1] - bounds[0];
            ends.push_back(end);
            // Tested after the sentence is stored, so even a slow engine yields at least one.
            if (TickDifference(GetTickCount(), started) > kSentenceScanMilliseconds)
                break;
        }
    }

    // Ends 20, 45, 60 become lengths 20, 25, 15, and 20, 25 if the end was reached. A lone length
    // is kept, and no ends at all give a single 0, so the result is never empty.
    std::vector<uint32_t> lengthsOf(const std::vector<uint32_t>& ends) {
        std::vector<uint32_t> lengths;
        uint32_t previous = 0;
        for (uint32_t end : ends) {
            lengths.push_back(end - previous);
            previous = end;
        }
        // The last piece ran into the end of the text; it may go on in what follows.
        if (EndReached() && lengths.size() >= 2) {
            lengths.pop_back();
            ClearEndReached();
        }
        if (lengths.empty())
            lengths.push_back(0);
        return lengths;
    }

    const bool moreTextFollows_;
    std::vector<uint32_t> results_;
};

BackgroundScanner::BackgroundScanner(IDispatch* engine) : engine_(engine) {}

BackgroundScanner::~BackgroundScanner() = default;

void BackgroundScanner::SetText(std::u16string text, bool moreTextFollows) {
    worker_ = nullptr;
    text_ = std::make_shared<const std::u16string>(std::move(text));
    moreTextFollows_ = moreTextFollows;
}

void BackgroundScanner::Start() {
    worker_ = nullptr;
    auto worker = MakeComObject<BackgroundScanningThread>(text_, moreTextFollows_);
    worker->Start(engine_.get());
    worker_ = std::move(worker);
}

BackgroundScanner::State BackgroundScanner::GetState() const {
    return worker_ ? worker_->GetState() : kNotStarted;
}

std::vector<uint32_t> BackgroundScanner::GetResults() const {
    State state = GetState();
    if (state != kFinished && state != kNeedsMoreText)
        return {};
    // A copy, so the worker's own list stays whole and a repeated call gives the same answer. In
    // kNeedsMoreText its one length is the unfinished sentence, and the caller gets an empty list.
    std::vector<uint32_t> results = worker_->Results();
    if (state == kNeedsMoreText && !results.empty())
        results.pop_back();
    return results;
}
