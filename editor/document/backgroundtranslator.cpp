#include "editor/document/backgroundtranslator.h"

#include "editor/document/backgroundtranslatingthread.h"

BackgroundTranslator::BackgroundTranslator(IDispatch* engine) : engine_(engine) {}

BackgroundTranslator::~BackgroundTranslator() {
    dropWorker();
}

void BackgroundTranslator::dropWorker() {
    if (worker_)
        worker_->Stop();
    worker_ = nullptr;
}

void BackgroundTranslator::SetText(std::u16string text) {
    dropWorker();
    text_ = std::move(text);
}

void BackgroundTranslator::SetUseSourceAsTranslation(bool use) {
    dropWorker();
    useSourceAsTranslation_ = use;
}

void BackgroundTranslator::SetContext(IDispatch* context) {
    dropWorker();
    context_ = context;
}

void BackgroundTranslator::SetPOSSettings(std::vector<POSSettingItem> settings) {
    dropWorker();
    settings_ = std::move(settings);
}

void BackgroundTranslator::SetTextAndPOSSettings(std::u16string text,
                                                 std::vector<POSSettingItem> settings) {
    dropWorker();
    text_ = std::move(text);
    settings_ = std::move(settings);
}

void BackgroundTranslator::Start() {
    dropWorker();
    if (useSourceAsTranslation_)
        return;
    auto worker = MakeComObject<BackgroundTranslatingThread>(text_, settings_);
    worker->Start(engine_.get(), context_.get());
    worker_ = std::move(worker);
}

BackgroundTranslator::State BackgroundTranslator::GetState() const {
    if (useSourceAsTranslation_)
        return kFinished;
    return worker_ ? worker_->GetState() : kNotStarted;
}

std::u16string BackgroundTranslator::GetOutputText() const {
    if (useSourceAsTranslation_)
        return text_;
    return worker_ ? worker_->OutputText() : std::u16string();
}

std::vector<WordAlignmentRecord> BackgroundTranslator::GetWordRecords() const {
    if (useSourceAsTranslation_ || !worker_)
        return {};
    return worker_->WordRecords();
}
