#pragma once
// Translates sentences on a worker thread so that the user interface stays
// responsive. The document gives it a sentence's source text, its
// part-of-speech settings and optionally a context (BackgroundContextBuilder),
// or several sentences, starts it, polls the state of the first sentence not
// taken yet from its idle task and, once that one has finished, takes its
// translated text and word alignment records and moves on to the next.
//
// The worker thread, in the multithreaded apartment, translates the
// sentences one after another, each a translation of its own for the engine,
// whose callbacks (source, sinks, progress) it serves there; it converts each
// result back to LF line ends before the document may see it, and more
// sentences may be handed to it while it runs, so that the engine need not
// wait for the user-interface thread between them. Letting a running worker
// go (the setters, a new Start, destruction) tells the engine to stop and
// ends the worker's wait, also when the engine would never call Done. The
// engine's errors reach the error window through an ErrorLoggingAlerter. A
// worker posts WM_KICKIDLE to the main window for its results in batches (a
// ready result waits only a moment), and when it ends.

#include "framework/possettingitem.h"
#include "framework/wordalignmentrecord.h"
#include "platform/com/comptr.h"
#include "platform/com/dispatch.h"

#include <cstdint>
#include <deque>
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

    // A sentence to translate: LF line ends, the settings' offsets relative
    // to the text; `index` is the document's own.
    struct Sentence {
        int32_t index = -1;
        std::u16string text;
        std::vector<POSSettingItem> settings;
        bool useSourceAsTranslation = false;
    };

    explicit BackgroundTranslator(IDispatch* engine);
    ~BackgroundTranslator();
    BackgroundTranslator(const BackgroundTranslator&) = delete;
    BackgroundTranslator& operator=(const BackgroundTranslator&) = delete;

    // The first (or only) sentence; each lets a running worker go first.
    void SetText(std::u16string text);
    void SetUseSourceAsTranslation(bool use);
    void SetContext(IDispatch* context);
    void SetPOSSettings(std::vector<POSSettingItem> settings);
    void SetTextAndPOSSettings(std::u16string text, std::vector<POSSettingItem> settings);
    void SetSentenceIndex(int32_t index);
    // A sentence to translate after those set so far; lets a running worker go.
    void AddSentence(Sentence sentence);

    // On the user-interface thread: lets a running worker go and, unless
    // every sentence uses its source as translation, starts a new one for the
    // sentences set; returns once it has taken its interfaces over or has
    // failed. Throws HResultException when no thread can be made (E_FAIL) or
    // an interface cannot be marshalled.
    void Start();
    // While the worker runs: more sentences for it to translate after the
    // others, taken out of `sentences`, which keeps its room. False, and
    // nothing handed over, once it has ended.
    bool AddSentences(std::vector<Sentence>& sentences);

    // Of the first sentence not taken yet.
    State GetState() const;
    // Once finished (normally or not): the translation with LF line ends, or
    // the source for a sentence that uses its source as translation.
    std::u16string GetOutputText() const;
    // Once finished: ranges relative to the LF texts; none for a sentence
    // that uses its source as translation.
    std::vector<WordAlignmentRecord> GetWordRecords() const;
    // Once finished: both of the above moved out, without copying; the
    // sentence then holds no output and no records until NextSentence.
    void TakeResults(std::u16string& output, std::vector<WordAlignmentRecord>& records);
    // Output and records once taken and used: the worker's thread makes
    // later results in them or frees them, so the allocator's work and its
    // locks stay off this one (the arguments are left empty). Records must hold no entry
    // (WordAlignmentRecord::TakeSharedEntry): this thread may share it.
    void GiveBack(std::u16string& output, std::vector<WordAlignmentRecord>& records);
    int32_t GetSentenceIndex() const;
    // Once finished: the next sentence comes first. False when none is left.
    bool NextSentence();

    // The sentences handed over and not taken yet.
    size_t SentencesLeft() const { return started_ ? indices_.size() : sentences_.size(); }
    // Of those, the ones the worker has not begun to translate: what keeps
    // it going while results wait to be taken.
    size_t SentencesWaiting() const;
    // Whether any of the `count` sentences from `first` on is among them.
    bool HoldsSentence(int32_t first, int32_t count = 1) const;
    // The index of the last of them; -1 for none.
    int32_t LastSentenceIndex() const;
    // The index of the first of those waiting; -1 for none.
    int32_t FirstWaitingIndex() const;

private:
    class BackgroundTranslatingThread;
    void dropWorker();
    Sentence& first();
    bool onlySourcesAsTranslations() const;
    // The sentence of the first result when no worker makes them.
    const Sentence* localFront() const;

    std::vector<Sentence> sentences_;
    ComPtr<IDispatch> context_;
    bool started_ = false;
    // Notes `index` as handed over.
    void handedOver(int32_t index);

    // Of the sentences handed to the worker (or answered here), those not taken.
    std::deque<int32_t> indices_;
    // The document hands sentences over in document order: then each edit
    // finds its sentences among thousands of results by halving.
    bool ascending_ = true;
    size_t localTaken_ = 0;
    ComPtr<BackgroundTranslatingThread> worker_;
    ComPtr<IDispatch> engine_;
};
