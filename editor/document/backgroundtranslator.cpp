/*
 * Queues sentences for a worker thread, or answers them on the spot when each one is its own
 * translation, and lets the caller take the results in order. The setters and AddSentence change
 * sentences_ and first let a running worker go; Start copies that list into a new worker and notes
 * the indices in indices_. From then on NextSentence drops the front index together with the
 * worker's front result (or counts up localTaken_ without a worker), so the two stay in step.
 * AddSentences extends the worker and indices_ but not sentences_.
 */
#include "editor/document/backgroundtranslator.h"

#include "editor/document/backgroundtranslatingthread.h"

#include <algorithm>

BackgroundTranslator::BackgroundTranslator(IDispatch* engine) : engine_(engine) {}

BackgroundTranslator::~BackgroundTranslator() {
    dropWorker();
}

// Resets all that belongs to one run but keeps sentences_ and context_, so the next Start
// translates the same list again from its first sentence.
void BackgroundTranslator::dropWorker() {
    if (worker_)
        worker_->Stop();
    worker_ = nullptr;
    started_ = false;
    indices_.clear();
    ascending_ = true;
    localTaken_ = 0;
}

void BackgroundTranslator::handedOver(int32_t index) {
    // Once cleared this stays false until the worker is dropped: 3, 5, 9 keeps it true, while 9, 3
    // clears it for good, even after the 9 is taken.
    ascending_ = ascending_ && (indices_.empty() || indices_.back() < index);
    indices_.push_back(index);
}

BackgroundTranslator::Sentence& BackgroundTranslator::first() {
    dropWorker();
    if (sentences_.empty())
        sentences_.emplace_back();
    return sentences_.front();
}

void BackgroundTranslator::SetText(std::u16string text) {
    first().text = std::move(text);
}

void BackgroundTranslator::SetUseSourceAsTranslation(bool use) {
    first().useSourceAsTranslation = use;
}

void BackgroundTranslator::SetContext(IDispatch* context) {
    dropWorker();
    context_ = context;
}

void BackgroundTranslator::SetPOSSettings(std::vector<POSSettingItem> settings) {
    first().settings = std::move(settings);
}

void BackgroundTranslator::SetTextAndPOSSettings(std::u16string text,
                                                 std::vector<POSSettingItem> settings) {
    Sentence& sentence = first();
    sentence.text = std::move(text);
    sentence.settings = std::move(settings);
}

void BackgroundTranslator::SetSentenceIndex(int32_t index) {
    first().index = index;
}

void BackgroundTranslator::AddSentence(Sentence sentence) {
    dropWorker();
    sentences_.push_back(std::move(sentence));
}

bool BackgroundTranslator::onlySourcesAsTranslations() const {
    return !sentences_.empty() &&
           std::all_of(sentences_.begin(), sentences_.end(),
                       [](const Sentence& sentence) { return sentence.useSourceAsTranslation; });
}

void BackgroundTranslator::Start() {
    dropWorker();
    // An empty list does not count as only sources, so a worker starts for it too and can be fed
    // by AddSentences.
    if (!onlySourcesAsTranslations()) {
        auto worker = MakeComObject<BackgroundTranslatingThread>(sentences_);
        worker->Start(engine_.get(), context_.get());
        // Stored only after Start returned: if that throws, worker_ stays null and started_ false.
        worker_ = std::move(worker);
    }
    started_ = true;
    for (const Sentence& sentence : sentences_)
        handedOver(sentence.index);
}

bool BackgroundTranslator::AddSentences(std::vector<Sentence>& sentences) {
    // Noted before the call because Add empties the list. When it refuses, the list is untouched
    // and its size says how many to remove again: 5 indices and 3 new ones make 8, cut back to 5.
    for (const Sentence& sentence : sentences)
        handedOver(sentence.index);
    if (worker_ && worker_->Add(sentences))
        return true;
    indices_.resize(indices_.size() - sentences.size());
    return false;
}

const BackgroundTranslator::Sentence* BackgroundTranslator::localFront() const {
    if (worker_)
        return nullptr;
    // Not started, every sentence is answered at once all the same.
    const size_t taken = started_ ? localTaken_ : 0;
    if (!onlySourcesAsTranslations() || taken >= sentences_.size())
        return nullptr;
    return &sentences_[taken];
}

BackgroundTranslator::State BackgroundTranslator::GetState() const {
    if (localFront())
        return kFinished;
    // With every result taken this answers kNotStarted without asking the worker, although it may
    // still be waiting for more.
    if (!worker_ || indices_.empty())
        return kNotStarted;
    return worker_->FrontState();
}

std::u16string BackgroundTranslator::GetOutputText() const {
    if (const Sentence* sentence = localFront())
        return sentence->text;
    return worker_ ? worker_->FrontOutputText() : std::u16string();
}

std::vector<WordAlignmentRecord> BackgroundTranslator::GetWordRecords() const {
    if (!worker_ || indices_.empty())
        return {};
    return worker_->FrontWordRecords();
}

void BackgroundTranslator::TakeResults(std::u16string& output,
                                       std::vector<WordAlignmentRecord>& records) {
    records.clear();
    if (const Sentence* sentence = localFront()) {
        // Copied, not moved: sentences_ must stay whole for another Start.
        output = sentence->text;
        return;
    }
    output.clear();
    if (worker_ && !indices_.empty())
        worker_->TakeFront(output, records);
}

void BackgroundTranslator::GiveBack(std::u16string& output,
                                    std::vector<WordAlignmentRecord>& records) {
    if (worker_)
        worker_->GiveBack(output, records);
}

int32_t BackgroundTranslator::GetSentenceIndex() const {
    if (started_)
        return indices_.empty() ? -1 : indices_.front();
    return sentences_.empty() ? -1 : sentences_.front().index;
}

bool BackgroundTranslator::NextSentence() {
    if (!started_ || indices_.empty())
        return false;
    if (worker_) {
        if (!worker_->DropFront())
            return false;
    } else {
        ++localTaken_;
    }
    indices_.pop_front();
    return true;
}

size_t BackgroundTranslator::SentencesWaiting() const {
    if (!worker_)
        return started_ ? 0 : sentences_.size();
    return worker_->Waiting();
}

bool BackgroundTranslator::HoldsSentence(int32_t first, int32_t count) const {
    auto within = [&](int32_t index) { return index >= first && index - first < count; };
    if (!ascending_)
        return std::any_of(indices_.begin(), indices_.end(), within);
    // The smallest index not below `first` decides alone, as later ones lie further out. With 3,
    // 5, 9 and `first` 6 it finds 9: outside for a count of 3, inside for 4.
    auto from = std::lower_bound(indices_.begin(), indices_.end(), first);
    return from != indices_.end() && within(*from);
}

int32_t BackgroundTranslator::LastSentenceIndex() const {
    if (!started_)
        return sentences_.empty() ? -1 : sentences_.back().index;
    return indices_.empty() ? -1 : indices_.back();
}

int32_t BackgroundTranslator::FirstWaitingIndex() const {
    if (!started_)
        return sentences_.empty() ? -1 : sentences_.front().index;
    // Those waiting are the last handed over.
    const size_t waiting = SentencesWaiting();
    // The second test keeps the unsigned subtraction below from wrapping. With 3 indices and 2
    // waiting, the result is indices_[1].
    if (waiting == 0 || waiting > indices_.size())
        return -1;
    return indices_[indices_.size() - waiting];
}
