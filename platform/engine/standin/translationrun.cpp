#include "platform/engine/standin/translationrun.h"

#include "platform/com/apartment.h"
#include "platform/com/combstr.h"
#include "platform/com/comvariant.h"
#include "platform/com/interthreadmarshal.h"
#include "platform/engine/standin/errorinfoobject.h"
#include "platform/engine/standin/errorreport.h"
#include "platform/engine/standin/sentenceends.h"
#include "platform/engine/standin/wordarrays.h"
#include "platform/win/reusedthreads.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <type_traits>

namespace {

// How far past the sentence the ranges of the out-of-range fault reach.
constexpr ULONG kBeyond = 5;

// When progress is due: after every sentence for a frequency of 0, never
// for a negative one, else once the frequency's seconds have passed.
class ProgressNotes {
public:
    explicit ProgressNotes(FLOAT seconds) : seconds_(seconds) {}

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
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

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

TranslationRun::TranslationRun(EngineSettings settings, TranslationCallbacks callbacks,
                               ComPtr<TranslationJobObject> job)
    : settings_(std::move(settings)), callbacks_(std::move(callbacks)), job_(std::move(job)) {}

template <class Visit> void TranslationCallbacks::forEach(Visit visit) {
    visit(source);
    visit(posSource);
    visit(sink);
    visit(fancySink);
    visit(progress);
    visit(errorSink);
}

// The callbacks go to the engine's thread through streams, so that it calls
// those of a single-threaded apartment through proxies, on their own thread.
// The thread is a reused one: making one costs more than most sentences.
bool TranslationRun::Start(std::shared_ptr<TranslationRun> run) {
    std::vector<ComPtr<IStream>> streams;
    run->callbacks_.forEach([&](auto& callback) {
        using Interface = std::remove_reference_t<decltype(*callback.get())>;
        ComPtr<IStream> stream;
        if (callback)
            CoMarshalInterThreadInterfaceInStream(IidOf<Interface>, callback.get(), stream.put());
        streams.push_back(std::move(stream));
        callback = nullptr;
    });
    auto handed = std::make_shared<std::vector<ComPtr<IStream>>>(std::move(streams));
    bool started = RunOnReusedThread([run, handed] {
        std::vector<ComPtr<IStream>>& streams = *handed;
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        size_t next = 0;
        run->callbacks_.forEach([&](auto& callback) {
            using Interface = std::remove_reference_t<decltype(*callback.get())>;
            if (ComPtr<IStream>& stream = streams[next++])
                CoGetInterfaceAndReleaseStream(stream.detach(), IidOf<Interface>,
                                               callback.putVoid());
        });
        run->Run();
        run->callbacks_ = {};
        CoUninitialize();
    });
    if (!started)
        for (ComPtr<IStream>& stream : *handed)
            if (stream)
                CoReleaseMarshalData(stream.get());
    return started;
}

void TranslationRun::reportScriptedErrors() {
    for (const ScriptedError& error : settings_.errors)
        LogEngineError(callbacks_.errorSink.get(), error.severity, error.code,
                       scriptedArgument(error), u"Scripted stand-in error");
}

HRESULT TranslationRun::readSource(std::u16string& text) {
    for (;;) {
        ComBstr piece;
        HRESULT hr;
        if (callbacks_.posSource) {
            ComVariant starts, lengths, names;
            hr = callbacks_.posSource->ReadCharactersWithPOSSettings(piece.put(), starts.put(),
                                                                     lengths.put(), names.put());
        } else {
            hr = callbacks_.source->ReadCharacters(piece.put());
        }
        if (FAILED(hr))
            return hr;
        if (piece.length() == 0)
            return S_OK;
        text += piece.view();
    }
}

void TranslationRun::addFaultRecords(SentenceTranslation& sentence, size_t sourceLength) const {
    if (settings_.hasFault(u"recordWithoutRanges"))
        sentence.words.push_back(AlignedWord{});
    if (settings_.hasFault(u"rangesOutOfRange")) {
        AlignedWord beyond;
        beyond.source.push_back({ULONG(sourceLength) + kBeyond, 3});
        beyond.target.push_back({ULONG(sentence.text.size()) + kBeyond, 2});
        beyond.dictId = 0;
        sentence.words.push_back(beyond);
    }
    if (settings_.hasFault(u"unknownDictID") && !sentence.words.empty())
        sentence.words.front().dictId = ULONG(settings_.dictionaries.size() + 7);
}

HRESULT TranslationRun::writeSentence(const SentenceTranslation& sentence, size_t consumed) {
    ComBstr text(sentence.text);
    if (!callbacks_.fancySink)
        return callbacks_.sink ? callbacks_.sink->WriteCharacters(text.get()) : S_OK;
    std::array<ComVariant, 10> arrays;
    WordArrayVariants out;
    for (size_t i = 0; i < arrays.size(); ++i)
        out[i] = &arrays[i];
    HRESULT hr = PutWordArrays(sentence.words, out);
    int times = settings_.hasFault(u"twoSentences") ? 2 : 1;
    for (int i = 0; i < times && SUCCEEDED(hr); ++i)
        hr = callbacks_.fancySink->WriteSentence(arrays[0], arrays[1], arrays[2], arrays[3],
                                                 arrays[4], arrays[5], arrays[6], arrays[7],
                                                 arrays[8], arrays[9], INT(consumed), text.get());
    if (SUCCEEDED(hr) && callbacks_.sink && settings_.hasFault(u"charactersAfterSentence"))
        hr = callbacks_.sink->WriteCharacters(ComBstr(std::u16string_view(u"*")).get());
    return hr;
}

void TranslationRun::Run() {
    reportScriptedErrors();
    std::u16string text;
    HRESULT hr = readSource(text);
    FLOAT frequency = -1.0f;
    if (SUCCEEDED(hr) && callbacks_.progress)
        callbacks_.progress->NotificationFrequency(&frequency);
    ProgressNotes notes(frequency);
    Translator translator = settings_.MakeTranslator();
    bool cancelled = false;
    size_t begin = 0;
    for (size_t end : SentenceEnds(text, settings_.markup)) {
        if (FAILED(hr) || cancelled || job_->stopped())
            break;
        std::u16string_view source = std::u16string_view(text).substr(begin, end - begin);
        SentenceTranslation sentence = translator.Translate(source, end < text.size());
        addFaultRecords(sentence, source.size());
        hr = writeSentence(sentence, source.size());
        // Progress counts characters; a failing answer asks to stop.
        if (SUCCEEDED(hr) && callbacks_.progress && notes.due())
            cancelled = FAILED(callbacks_.progress->NoteBytesProcessed(
                INT(std::min<size_t>(end, std::numeric_limits<INT>::max()))));
        begin = end;
    }
    if (FAILED(hr))
        LogEngineError(callbacks_.errorSink.get(), 3, kErrorUnknownHResult, ComVariant(LONG(hr)),
                       u"A callback failed.");
    bool normal =
        SUCCEEDED(hr) && !cancelled && !job_->stopped() && !settings_.hasFault(u"doneAbnormal");
    if (callbacks_.progress && !settings_.hasFault(u"noDone"))
        callbacks_.progress->Done(normal ? 1 : 0);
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
