// The stand-in engine as the editor's translation workers will use it: a
// worker thread of its own (multithreaded apartment) starts the translation
// and waits for Done, and asks for no progress notes, as the workers do.
// Two cases: the worker's own callbacks, called straight from the engine's
// thread; and the editor's layout, with the engine and the callbacks living
// in the user-interface thread's apartment, which serves the calls while the
// worker waits. One megabyte of English, in characters per second.
//
// What a translation job costs beyond its sentence: one megabyte of English
// translated sentence by sentence, each sentence a job of its own as the
// editor's workers make them, beside the whole text as one job; both on one
// thread with the engine calling back before StartTranslation returns, so
// that only the jobs differ. "job_us" is the difference per sentence.
//
// What handing a job to the engine's thread costs: the same jobs, each
// awaited before the next as the editor's workers do, with the engine on a
// thread of its own beside the engine calling back at once. "handoff_us" is
// the difference per sentence; "handoff_median_us" the difference of the
// sides' median job times; "start_median_us" the median time StartTranslation
// takes on the caller's side; "shared_processor_pct" how many of the jobs the
// engine's thread ended on the caller's processor.
//
// What a job costs on the engine's thread alone: the same jobs, each next
// one started from inside the one before's Done, on the engine's thread, as
// the editor's workers start them, with callbacks as lean as theirs, beside
// the whole text as one job with the same callbacks, the engine calling
// back at once. "job_us" is the difference per sentence;
// "times_one_job" how many times the one job's time the sentences take.
//
// Japanese segmentation of texts without punctuation, by the longest
// dictionary match and by MeCab, at three sizes: the time per character
// stays the same as the text grows.

#include "bench/englishmegabyte.h"
#include "bench/pairedbenchmark.h"
#include "platform/com/combstr.h"
#include "platform/com/interthreadmarshal.h"
#include "platform/engine/engineoptions.h"
#include "platform/engine/standin/catalog.h"
#include "platform/engine/standin/chainedtranslations.h"
#include "platform/engine/standin/engineinfoobject.h"
#include "platform/engine/standin/japanesemorphology.h"
#include "platform/engine/standin/recordingcallbacks.h"
#include "platform/engine/standin/sentenceends.h"
#include "platform/engine/standin/tokenizer.h"
#include "platform/engine/translationengine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include <sched.h>

namespace {

const std::u16string& englishText() {
    static const std::u16string text = EnglishMegabyte(u"\r\n");
    return text;
}

ComPtr<ITranslationEngine3> makeEngine() {
    EngineInfoObject info(EngineVersions(u"EnglishJapanese Standard").front());
    ComPtr<IDispatch> engineObject;
    info.CreateEngine(engineObject.put());
    return engineObject.query<ITranslationEngine3>();
}

// The editor's workers ask for no progress notes.
ComPtr<RecordingCallbacks> editorCallbacks() {
    auto callbacks = MakeComObject<RecordingCallbacks>(englishText());
    callbacks->frequency = -1;
    return callbacks;
}

// On the worker's thread: starts the translation and waits for Done.
bool translateOnWorker(ITranslationEngine3* engine, IDispatch* callbacks,
                       RecordingCallbacks* record) {
    ComPtr<IDispatch> job;
    if (FAILED(engine->StartTranslation(callbacks, callbacks, callbacks, nullptr, job.put())))
        return false;
    return record->WaitForDone(600000);
}

void countCharacters(benchmark::State& state) {
    state.counters["characters_per_second"] = benchmark::Counter(
        double(englishText().size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void WorkerWithItsOwnCallbacks(benchmark::State& state) {
    for (auto _ : state) {
        bool done = false;
        std::thread worker([&] {
            CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            {
                auto engine = makeEngine();
                auto callbacks = editorCallbacks();
                done = translateOnWorker(engine.get(),
                                         static_cast<ITranslationSource*>(callbacks.get()),
                                         callbacks.get());
            }
            CoUninitialize();
        });
        worker.join();
        if (!done)
            state.SkipWithError("no Done");
    }
    countCharacters(state);
}

void WorkerWithCallbacksOnTheUserInterfaceThread(benchmark::State& state) {
    CoInitialize(nullptr);
    {
        auto engine = makeEngine();
        for (auto _ : state) {
            auto callbacks = editorCallbacks();
            IStream* engineStream = nullptr;
            IStream* callbacksStream = nullptr;
            CoMarshalInterThreadInterfaceInStream(IidOf<ITranslationEngine3>, engine.get(),
                                                  &engineStream);
            CoMarshalInterThreadInterfaceInStream(
                IID_IDispatch, static_cast<ITranslationSource*>(callbacks.get()), &callbacksStream);
            std::atomic<bool> finished{false};
            bool done = false;
            std::shared_ptr<Waker> userInterface = CurrentWaker();
            std::thread worker([&] {
                CoInitializeEx(nullptr, COINIT_MULTITHREADED);
                {
                    ComPtr<ITranslationEngine3> workerEngine;
                    ComPtr<IDispatch> workerCallbacks;
                    CoGetInterfaceAndReleaseStream(engineStream, IidOf<ITranslationEngine3>,
                                                   workerEngine.putVoid());
                    CoGetInterfaceAndReleaseStream(callbacksStream, IID_IDispatch,
                                                   workerCallbacks.putVoid());
                    done = translateOnWorker(workerEngine.get(), workerCallbacks.get(),
                                             callbacks.get());
                }
                CoUninitialize();
                finished = true;
                userInterface->wake();
            });
            // The user-interface thread serves the engine's and the callbacks' calls.
            WaitServingCalls([&] { return finished.load(); });
            worker.join();
            if (!done)
                state.SkipWithError("no Done");
        }
    }
    CoUninitialize();
    countCharacters(state);
}

// Translates `text` as one job and waits for its Done; `startSeconds`, when
// given, gets the time StartTranslation took on the caller's side, and
// `sharing` counts the job when the engine said Done on the processor the
// caller was on as it started it.
bool translateAtOnce(ITranslationEngine3* engine, std::u16string_view text,
                     double* startSeconds = nullptr, size_t* sharing = nullptr) {
    auto callbacks = MakeComObject<RecordingCallbacks>(std::u16string(text), 32000, true);
    callbacks->frequency = -1;
    IDispatch* self = static_cast<ITranslationSource*>(callbacks.get());
    ComPtr<IDispatch> job;
    HRESULT hr = E_FAIL;
    auto start = [&] { hr = engine->StartTranslation(self, self, self, nullptr, job.put()); };
    if (startSeconds)
        *startSeconds = SecondsOf(start);
    else
        start();
    // Before the wait, which may move this thread where the engine's ran.
    const int processor = sched_getcpu();
    const bool done = SUCCEEDED(hr) && callbacks->WaitForDone(60000);
    if (sharing && callbacks->doneProcessor.load() == processor)
        ++*sharing;
    return done;
}

ComPtr<ITranslationEngine3> makeSynchronousEngine() {
    auto engine = makeEngine();
    ComPtr<IDispatch> options;
    engine->GetPreferences(options.put());
    options.query<IEngineOptions>()->SetOption(
        ComBstr(std::u16string_view(u"StandInSynchronous")).get(),
        ComBstr(std::u16string_view(u"1")).get());
    return engine;
}

std::vector<std::u16string_view> englishSentences() {
    std::vector<std::u16string_view> sentences;
    size_t begin = 0;
    for (size_t end : SentenceEnds(englishText(), false)) {
        sentences.push_back(std::u16string_view(englishText()).substr(begin, end - begin));
        begin = end;
    }
    return sentences;
}

// `jobSeconds`, when given, gets each job's time, `startSeconds` that of
// each StartTranslation on the caller's side, and `sharing` counts the jobs
// the engine's thread ended on the caller's processor.
bool translateEach(ITranslationEngine3* engine, const std::vector<std::u16string_view>& sentences,
                   std::vector<double>* jobSeconds = nullptr,
                   std::vector<double>* startSeconds = nullptr, size_t* sharing = nullptr) {
    bool translated = true;
    for (std::u16string_view sentence : sentences) {
        double started = 0;
        auto job = [&] {
            translated =
                translateAtOnce(engine, sentence, startSeconds ? &started : nullptr, sharing) &&
                translated;
        };
        if (jobSeconds)
            jobSeconds->push_back(SecondsOf(job));
        else
            job();
        if (startSeconds)
            startSeconds->push_back(started);
    }
    return translated;
}

void JobPerSentence(benchmark::State& state) {
    auto engine = makeSynchronousEngine();
    const std::vector<std::u16string_view> sentences = englishSentences();
    // The machine's dictionaries are loaded at the first translation.
    bool failed = !translateAtOnce(engine.get(), sentences.front());
    RunPaired(
        state, "one_job", [&] { failed = !translateEach(engine.get(), sentences) || failed; },
        [&] { failed = !translateAtOnce(engine.get(), englishText()) || failed; });
    if (failed)
        state.SkipWithError("no Done");
    state.counters["sentences"] = double(sentences.size());
    state.counters["job_us"] = (state.counters["ours_ms"] - state.counters["one_job_ms"]) * 1000 /
                               double(sentences.size());
}

void JobPerSentenceOnItsThread(benchmark::State& state) {
    // As the editor's workers, from a thread of the multithreaded apartment.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    {
        auto engine = makeEngine();
        auto atOnce = makeSynchronousEngine();
        const std::vector<std::u16string_view> sentences = englishSentences();
        bool failed = !translateAtOnce(engine.get(), sentences.front()) ||
                      !translateAtOnce(atOnce.get(), sentences.front());
        // Each job's time too: its median is what a job costs when no
        // other program takes the processor meanwhile.
        std::vector<double> oursJobs, atOnceJobs, oursStarts;
        size_t sharing = 0;
        RunPaired(
            state, "at_once",
            [&] {
                failed =
                    !translateEach(engine.get(), sentences, &oursJobs, &oursStarts, &sharing) ||
                    failed;
            },
            [&] { failed = !translateEach(atOnce.get(), sentences, &atOnceJobs) || failed; });
        if (failed)
            state.SkipWithError("no Done");
        state.counters["sentences"] = double(sentences.size());
        state.counters["handoff_us"] = (state.counters["ours_ms"] - state.counters["at_once_ms"]) *
                                       1000 / double(sentences.size());
        state.counters["handoff_median_us"] = (MedianOf(oursJobs) - MedianOf(atOnceJobs)) * 1e6;
        // What the caller's thread spends handing a job over, while the
        // engine's thread waits for it.
        state.counters["start_median_us"] = MedianOf(oursStarts) * 1e6;
        // The system decides where the two threads run: on one processor
        // every hand-over waits for it to switch between them.
        state.counters["shared_processor_pct"] =
            100.0 * double(sharing) / double(std::max<size_t>(oursStarts.size(), 1));
    }
    CoUninitialize();
}

void JobStartedFromTheLastOnesDone(benchmark::State& state) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    {
        auto engine = makeEngine();
        auto atOnce = makeSynchronousEngine();
        const std::vector<std::u16string_view> sentences = englishSentences();
        const std::vector<std::u16string_view> whole = {englishText()};
        ChainedTranslations chained(engine.get());
        ChainedTranslations oneJob(atOnce.get());
        bool failed = !chained.Translate({sentences.front()}) || !oneJob.Translate(whole);
        RunPaired(
            state, "one_job", [&] { failed = !chained.Translate(sentences) || failed; },
            [&] { failed = !oneJob.Translate(whole) || failed; });
        // Both sides wrote the same translation.
        if (failed || chained.translation() != oneJob.translation())
            state.SkipWithError("the jobs failed or wrote another translation");
        const double ours = state.counters["ours_ms"];
        const double one = state.counters["one_job_ms"];
        state.counters["sentences"] = double(sentences.size());
        state.counters["job_us"] = (ours - one) * 1000 / double(sentences.size());
        state.counters["times_one_job"] = ours / one;
    }
    CoUninitialize();
}

void segmentJapanese(benchmark::State& state, const JapaneseMorphology* morphology) {
    std::u16string text;
    while (text.size() < size_t(state.range(0)))
        text += u"私は日本語の本を読む人々と図書館で会った";
    text.resize(size_t(state.range(0)));
    DictionarySet dictionaries({u"builtin://JapaneseEnglish.SD"});
    for (auto _ : state)
        benchmark::DoNotOptimize(Tokenize(text, {false, false, morphology}, dictionaries).size());
    state.counters["ns_per_character"] =
        benchmark::Counter(double(text.size()) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void SegmentJapaneseByLongestMatch(benchmark::State& state) {
    segmentJapanese(state, nullptr);
}

void SegmentJapaneseByMeCab(benchmark::State& state) {
    if (!JapaneseMorphology::Installed()) {
        state.SkipWithError("MeCab is not installed");
        return;
    }
    segmentJapanese(state, JapaneseMorphology::Installed());
}

} // namespace

BENCHMARK(WorkerWithItsOwnCallbacks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WorkerWithCallbacksOnTheUserInterfaceThread)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(JobPerSentence)->PAIRED_BENCHMARK_OPTIONS;
BENCHMARK(JobPerSentenceOnItsThread)->PAIRED_BENCHMARK_OPTIONS;
BENCHMARK(JobStartedFromTheLastOnesDone)->PAIRED_BENCHMARK_OPTIONS;
BENCHMARK(SegmentJapaneseByLongestMatch)
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(400000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SegmentJapaneseByMeCab)
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(400000)
    ->Unit(benchmark::kMillisecond);
