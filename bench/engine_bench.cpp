// One megabyte of English through the stand-in engine, callbacks included,
// in characters per second.

#include "platform/engine/standin/catalog.h"
#include "platform/engine/standin/engineinfoobject.h"
#include "platform/engine/standin/recordingcallbacks.h"
#include "platform/engine/translationengine.h"

#include <benchmark/benchmark.h>

namespace {

std::u16string englishText(size_t characters) {
    const std::u16string paragraph =
        u"The teacher gives the student a new book. We often read English books at school. "
        u"Where is the station? My friend will buy a car tomorrow!\r\n";
    std::u16string text;
    while (text.size() < characters)
        text += paragraph;
    return text;
}

void TranslateOneMegabyte(benchmark::State& state) {
    const std::u16string text = englishText(512 * 1024);
    EngineInfoObject info(EngineVersions(u"EnglishJapanese Standard").front());
    ComPtr<IDispatch> engineObject;
    info.CreateEngine(engineObject.put());
    auto engine = engineObject.query<ITranslationEngine3>();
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

} // namespace

BENCHMARK(TranslateOneMegabyte)->Unit(benchmark::kMillisecond)->UseRealTime();
