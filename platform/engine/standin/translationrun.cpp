#include "platform/engine/standin/translationrun.h"

#include "platform/com/apartment.h"
#include "platform/com/combstr.h"
#include "platform/com/comvariant.h"
#include "platform/com/interthreadmarshal.h"
#include "platform/engine/standin/errorinfoobject.h"
#include "platform/engine/standin/errorreport.h"
#include "platform/engine/standin/markup.h"
#include "platform/engine/standin/sentenceends.h"
#include "platform/engine/standin/translationruns.h"
#include "platform/engine/standin/wordarrays.h"
#include "platform/win/prefetchlines.h"
#include "platform/win/reusedthreads.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <type_traits>
#include <utility>

namespace {

// How much room for the source read a run keeps for the next translation.
constexpr size_t kKeptRoom = 2 * TranslationRun::kLongestWait;

// How far past the sentence the ranges of the out-of-range fault reach.
constexpr ULONG kBeyond = 5;

// How much of a callback object is fetched ahead: its interfaces, count and
// the first of what it holds.
constexpr size_t kCallbackBytes = 256;

// When progress is due: after every sentence for a frequency of 0, never
// for a negative one, else once the frequency's seconds have passed.
class ProgressNotes {
public:
    explicit ProgressNotes(FLOAT seconds) : seconds_(seconds) {
        if (seconds_ > 0)
            last_ = std::chrono::steady_clock::now();
    }

    bool due() {
        if (seconds_ < 0)
            return false;
        auto now = std::chrono::steady_clock::now();
        if (seconds_ > 0 && now - last_ < std::chrono::duration<double>(seconds_))
            return false;
        last_ = now;
        return true;
    }

private:
    FLOAT seconds_;
    std::chrono::steady_clock::time_point last_;
};

// Whether the run's reference is the only one: no one else can then take one.
bool onlyRunHolds(TranslationJobObject* job) {
    if (!job)
        return false;
    job->AddRef();
    return job->Release() == 1;
}

ComVariant scriptedArgument(const ScriptedError& error) {
    if (error.kind == u"text")
        return ComVariant(std::u16string_view(u"StandIn.dic"));
    if (error.kind == u"hresult")
        return ComVariant(LONG(E_ACCESSDENIED));
    if (error.kind == u"field" || error.kind == u"two")
        return ComVariant(
            static_cast<IDispatch*>(MakeComObject<ErrorInfoObject>(10, u"", u"-ru").get()));
    return ComVariant();
}

} // namespace

HRESULT TranslationJobObject::Stop() {
    stopped_ = true;
    return S_OK;
}

TranslationRun::TranslationRun(std::shared_ptr<TranslationRuns> home,
                               std::shared_ptr<TranslatorCache> translators)
    : home_(std::move(home)), translators_(std::move(translators)) {}

void TranslationRun::Begin(const EngineState& state, TranslationCallbacks callbacks) {
    // A state, or settings, that stay the same object keep their count as
    // it is.
    if (state_.get() != &state)
        state_ = state.shared_from_this();
    if (settings_ != state.settings) {
        settings_ = state.settings;
        translator_ = nullptr;
    }
    callbacks_ = std::move(callbacks);
    // A job its caller let go of again, the last one or the one before: a
    // job the caller still holds may yet be stopped, and must not stop this
    // translation. A caller that holds each job until the next has started
    // has let go of the one before by then, so none is made anew; that one
    // would be freed on the caller's thread.
    if (!onlyRunHolds(job_.get())) {
        std::swap(job_, spareJob_);
        if (!onlyRunHolds(job_.get()))
            job_ = MakeComObject<TranslationJobObject>();
    }
    job_->Reset();
    onItsThread_ = false;
}

namespace {

thread_local bool sayingDone = false;

} // namespace

void TranslationEnding::Say() const {
    if (!progress)
        return;
    sayingDone = true;
    progress->Done(normal);
    sayingDone = false;
}

bool TranslationEnding::Saying() {
    return sayingDone;
}

void TranslationRun::End() {
    callbacks_ = {};
    home_->Keep(this);
}

template <class Visit> void TranslationCallbacks::forEach(Visit visit) {
    visit(source);
    visit(posSource);
    visit(sink);
    visit(fancySink);
    visit(progress);
    visit(errorSink);
}

// The engine's thread joins the multithreaded apartment. Callbacks given
// from there are called directly, as COM hands an object on within its
// apartment; those of a single-threaded apartment go through streams, so
// that the engine's thread calls them through proxies, on their own thread.
// The thread is a reused one: making one costs more than most sentences.
bool TranslationRun::Start(TranslationRun* run) {
    if (JoinedApartment() == COINIT_APARTMENTTHREADED) {
        if (!run->callbacks_.errorSink)
            run->callbacks_.errorSink = run->state_->errorSink;
        run->callbacks_.forEach([&](auto& callback) {
            using Interface = std::remove_reference_t<decltype(*callback.get())>;
            ComPtr<IStream> stream;
            if (callback)
                CoMarshalInterThreadInterfaceInStream(IidOf<Interface>, callback.get(),
                                                      stream.put());
            run->handed_.push_back(std::move(stream));
            callback = nullptr;
        });
    }
    // The job handed over is a bare pointer, kept without an allocation.
    const bool started = RunOnReusedThread([run] { run->runOnItsThread(); });
    if (!started) {
        for (ComPtr<IStream>& stream : run->handed_)
            if (stream)
                CoReleaseMarshalData(stream.get());
        run->handed_.clear();
    }
    return started;
}

void TranslationRun::runOnItsThread() {
    // The caller's thread has just written the run, the job and the
    // callbacks: their lines travel together rather than as each is read.
    PrefetchLines(this, sizeof(*this));
    PrefetchLines(job_.get(), sizeof(TranslationJobObject));
    callbacks_.forEach([](const auto& callback) { PrefetchLines(callback.get(), kCallbackBytes); });
    const bool joined = JoinedApartment() != COINIT_MULTITHREADED &&
                        SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    size_t next = 0;
    if (!handed_.empty()) {
        callbacks_.forEach([&](auto& callback) {
            using Interface = std::remove_reference_t<decltype(*callback.get())>;
            if (ComPtr<IStream>& stream = handed_[next++])
                CoGetInterfaceAndReleaseStream(stream.detach(), IidOf<Interface>,
                                               callback.putVoid());
        });
        handed_.clear();
    }
    onItsThread_ = true;
    TranslationEnding ending = Run();
    // Let go of here, after Done, as the caller waits for nothing more.
    TranslationCallbacks held = std::move(callbacks_);
    // The run may be taken, or deleted, from here on.
    End();
    ending.Say();
    ending = {};
    held = {};
    if (joined)
        CoUninitialize();
}

IDispatch* TranslationRun::errorSink() const {
    return callbacks_.errorSink ? callbacks_.errorSink.get() : state_->errorSink.get();
}

void TranslationRun::reportScriptedErrors() {
    for (const ScriptedError& error : settings_->errors)
        LogEngineError(errorSink(), error.severity, error.code, scriptedArgument(error),
                       u"Scripted stand-in error");
}

HRESULT TranslationRun::readPiece(std::u16string& text) {
    ComBstr piece;
    HRESULT hr;
    if (callbacks_.posSource) {
        // Settings are seldom given: only what was given is cleared.
        std::array<VARIANT, 3> settings;
        for (VARIANT& setting : settings)
            VariantInit(&setting);
        hr = callbacks_.posSource->ReadCharactersWithPOSSettings(piece.put(), &settings[0],
                                                                 &settings[1], &settings[2]);
        for (VARIANT& setting : settings)
            if (setting.vt != VT_EMPTY)
                VariantClear(&setting);
    } else {
        hr = callbacks_.source->ReadCharacters(piece.put());
    }
    if (SUCCEEDED(hr))
        text += piece.view();
    return hr;
}

void TranslationRun::addFaultRecords(SentenceTranslation& sentence, size_t sourceLength) const {
    if (settings_->hasFault(u"recordWithoutRanges"))
        sentence.words.push_back(AlignedWord{});
    if (settings_->hasFault(u"rangesOutOfRange")) {
        AlignedWord beyond;
        beyond.source.push_back({ULONG(sourceLength) + kBeyond, 3});
        beyond.target.push_back({ULONG(sentence.text.size()) + kBeyond, 2});
        beyond.dictId = 0;
        sentence.words.push_back(beyond);
    }
    if (settings_->hasFault(u"unknownDictID") && !sentence.words.empty())
        sentence.words.front().dictId = ULONG(settings_->dictionaries.size() + 7);
}

HRESULT TranslationRun::writeSentence(const SentenceTranslation& sentence, size_t consumed) {
    ComBstr text(sentence.text);
    if (!callbacks_.fancySink)
        return callbacks_.sink ? callbacks_.sink->WriteCharacters(text.get()) : S_OK;
    HRESULT hr = wordArrays_.Put(sentence.words);
    const std::array<ComVariant, 10>& arrays = wordArrays_.arrays();
    int times = settings_->hasFault(u"twoSentences") ? 2 : 1;
    for (int i = 0; i < times && SUCCEEDED(hr); ++i)
        hr = callbacks_.fancySink->WriteSentence(arrays[0], arrays[1], arrays[2], arrays[3],
                                                 arrays[4], arrays[5], arrays[6], arrays[7],
                                                 arrays[8], arrays[9], INT(consumed), text.get());
    if (SUCCEEDED(hr) && callbacks_.sink && settings_->hasFault(u"charactersAfterSentence"))
        hr = callbacks_.sink->WriteCharacters(ComBstr(std::u16string_view(u"*")).get());
    return hr;
}

// Sentences are translated as the source comes: each one once it is
// complete, so that the first of a long text are written while the rest
// is still being read. A text that has no sentence end for long is cut
// where that is safe, so that what waits stays bounded.
TranslationEnding TranslationRun::Run() {
    reportScriptedErrors();
    FLOAT frequency = -1.0f;
    if (callbacks_.progress)
        callbacks_.progress->NotificationFrequency(&frequency);
    ProgressNotes notes(frequency);
    // Made here, on the engine's thread, when a dictionary must be loaded.
    if (!translator_ || !translator_->dictionaries().FilesUnchanged())
        translator_ = translators_->Get(settings_);
    const Translator& translator = *translator_;
    const bool markup = settings_->markup;
    HRESULT hr = S_OK;
    bool cancelled = false;
    std::u16string& pending = pending_;
    pending.clear();
    size_t begin = 0;   // in `pending`, where what is not yet translated starts
    size_t written = 0; // characters translated before `pending`
    auto going = [&] { return SUCCEEDED(hr) && !cancelled && !job_->stopped(); };
    auto translateUpTo = [&](size_t end, bool textFollows) {
        const std::u16string_view source = std::u16string_view(pending).substr(begin, end - begin);
        SentenceTranslation sentence = translator.Translate(source, textFollows);
        addFaultRecords(sentence, source.size());
        hr = writeSentence(sentence, source.size());
        begin = end;
        // Progress counts characters; a failing answer asks to stop.
        if (SUCCEEDED(hr) && callbacks_.progress && notes.due())
            cancelled = FAILED(callbacks_.progress->NoteBytesProcessed(
                INT(std::min<size_t>(written + end, std::numeric_limits<INT>::max()))));
    };
    for (bool ended = false; going() && !ended;) {
        if (begin > pending.size() / 2) {
            written += begin;
            pending.erase(0, begin);
            begin = 0;
        }
        const size_t before = pending.size();
        hr = readPiece(pending);
        ended = pending.size() == before;
        while (going() && !ended) {
            const std::u16string_view rest = std::u16string_view(pending).substr(begin);
            size_t end = FirstCompleteSentenceEnd(rest, markup);
            if (end == 0 && rest.size() > kLongestWait)
                end = SafeCut(rest, kLongestWait, markup);
            if (end == 0)
                break;
            translateUpTo(begin + end, true);
        }
    }
    // What is left was looked through as it came and holds no complete
    // sentence: it is the last one, whatever its end.
    if (going() && begin < pending.size())
        translateUpTo(pending.size(), false);
    if (FAILED(hr))
        LogEngineError(errorSink(), 3, kErrorUnknownHResult, ComVariant(LONG(hr)),
                       u"A callback failed.");
    bool normal =
        SUCCEEDED(hr) && !cancelled && !job_->stopped() && !settings_->hasFault(u"doneAbnormal");
    // What is left is short: the caller's next job, which may come as soon
    // as it hears Done, finds this thread.
    // The room of a long text is not kept.
    if (pending.capacity() > kKeptRoom)
        std::u16string().swap(pending);
    if (onItsThread_)
        ReusedThreadJobEndsSoon();
    // The job the next translation likely takes again, which its caller let
    // go of while this one ran, on its caller's thread.
    if (spareJob_)
        PrefetchLinesToWrite(spareJob_.get(), sizeof(TranslationJobObject));
    TranslationEnding ending;
    // Handed on with its count: Done is the last call it gets.
    if (!settings_->hasFault(u"noDone"))
        ending.progress = std::move(callbacks_.progress);
    ending.normal = normal ? 1 : 0;
    return ending;
}

size_t SafeCut(std::u16string_view text, size_t limit, bool markup) {
    size_t cut = 0;
    for (size_t pos = 0; pos < text.size() && pos < limit;) {
        if (markup && text[pos] == u'<') {
            const size_t end = MarkupEnd(text, pos);
            if (end == text.size())
                break; // markup that may go on
            if (end > pos) {
                pos = cut = end;
                continue;
            }
        }
        const char16_t c = text[pos++];
        if (c == u' ' || c == u'\t' || c == u'\n')
            cut = pos;
    }
    return cut;
}

std::u16string TranslateText(const Translator& translator, std::u16string_view text) {
    std::u16string out;
    size_t begin = 0;
    for (size_t end : SentenceEnds(text, translator.markup())) {
        out += translator.Translate(text.substr(begin, end - begin), end < text.size()).text;
        begin = end;
    }
    return out;
}
