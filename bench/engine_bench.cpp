// One megabyte of English through the stand-in engine, callbacks included,
// in characters per second: called directly, and from another apartment
// through proxies with the callbacks served back on the calling thread.

#include "bench/englishmegabyte.h"
#include "platform/engine/standin/catalog.h"
#include "platform/engine/standin/engineinfoobject.h"
#include "platform/engine/standin/recordingcallbacks.h"
#include "platform/engine/standin/standintesting.h"
#include "platform/engine/translationengine.h"

#include <benchmark/benchmark.h>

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

void translateEach(benchmark::State& state, ITranslationEngine3* engine) {
    const std::u16string& text = englishText();
    for (auto _ : state) {
        auto callbacks = MakeComObject<RecordingCallbacks>(text);
        IDispatch* self = static_cast<ITranslationSource*>(callbacks.get());
        ComPtr<IDispatch> job;
        engine->StartTranslation(self, self, self, nullptr, job.put());
        if (!callbacks->WaitForDone(600000))
            state.SkipWithError("no Done");
        benchmark::DoNotOptimize(callbacks->sentences.size());
    }
    state.counters["characters_per_second"] = benchmark::Counter(
        double(text.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void TranslateOneMegabyte(benchmark::State& state) {
    translateEach(state, makeEngine().get());
}

void TranslateOneMegabyteAcrossThreads(benchmark::State& state) {
    CoInitialize(nullptr);
    {
        ObjectApartment apartment([] { return ComPtr<IUnknown>(makeEngine()); },
                                  IidOf<ITranslationEngine3>);
        translateEach(state, apartment.object<ITranslationEngine3>().get());
    }
    CoUninitialize();
}

} // namespace

BENCHMARK(TranslateOneMegabyte)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TranslateOneMegabyteAcrossThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
