/*
 * Has an engine build its context on a worker thread and fetches the result for the thread that
 * asked. SetText stores the text, Start gives a worker a share of it, and GetContext returns null
 * until GetState says kFinished. The worker object is also the text source the engine reads from,
 * and it fills the result stream before it finishes.
 */
#include "editor/document/backgroundcontextbuilder.h"

#include "editor/document/chunkedtranslationsource.h"
#include "editor/document/workermessages.h"
#include "editor/document/workerthread.h"
#include "platform/com/apartment.h"
#include "platform/com/hresultexception.h"
#include "platform/engine/contextbuilder.h"

namespace {

constexpr size_t kPiece = 200;

} // namespace

class BackgroundContextBuilder::BackgroundContextBuilderThread : public ChunkedTranslationSource,
                                                                 public BackgroundWorkerThread {
public:
    explicit BackgroundContextBuilderThread(std::shared_ptr<const std::u16string> text)
        : ChunkedTranslationSource(std::move(text), kPiece) {}

    // On the starting thread.
    void Start(IDispatch* engine) {
        // Run relies on this order: taken[0] is the engine, taken[1] this object as text source.
        StartThread(unknown(), [this] { Run(); }, {engine, static_cast<ITranslationSource*>(this)});
    }

    State GetState() const {
        if (!Finished())
            return kRunning;
        return Failed() ? kFailed : kFinished;
    }

    // Once finished, on the thread that started it.
    ComPtr<IDispatch> Context() {
        // A flag rather than a null test, since null is a valid context. It is set before Take, so
        // a Take that throws isn't tried again.
        if (!contextTaken_) {
            contextTaken_ = true;
            context_ = contextStream_.Take();
        }
        return context_;
    }

private:
    void Run() {
        RunThread(
            COINIT_APARTMENTTHREADED,
            [this](const Taken& taken) {
                auto builder = taken[0].query<IContextBuilder>();
                if (!builder)
                    throw HResultException(E_NOINTERFACE);
                ComPtr<IDispatch> context;
                ThrowIfFailed(builder->BuildContext(taken[1].get(), nullptr, context.put()));
                // The context belongs to the worker's apartment; the stream lets the starting
                // thread get a pointer valid in its own.
                contextStream_ = InterfaceStream(context.get());
            },
            [](std::exception_ptr failure) {
                LogWorkerFailure(failure, ContextBuildingFailedLine,
                                 ContextBuildingInternalErrorLine);
            });
    }

    // Written by the worker's thread before it finishes.
    InterfaceStream contextStream_;
    ComPtr<IDispatch> context_;
    bool contextTaken_ = false;
};

BackgroundContextBuilder::BackgroundContextBuilder(IDispatch* engine) : engine_(engine) {}

BackgroundContextBuilder::~BackgroundContextBuilder() = default;

void BackgroundContextBuilder::SetText(std::u16string text) {
    worker_ = nullptr;
    text_ = std::make_shared<const std::u16string>(std::move(text));
}

void BackgroundContextBuilder::Start() {
    worker_ = nullptr;
    // Kept in a local until Start returns: if it throws, worker_ stays null and the state is
    // kNotStarted.
    auto worker = MakeComObject<BackgroundContextBuilderThread>(text_);
    worker->Start(engine_.get());
    worker_ = std::move(worker);
}

BackgroundContextBuilder::State BackgroundContextBuilder::GetState() const {
    return worker_ ? worker_->GetState() : kNotStarted;
}

ComPtr<IDispatch> BackgroundContextBuilder::GetContext() {
    if (GetState() != kFinished)
        return nullptr;
    return worker_->Context();
}
