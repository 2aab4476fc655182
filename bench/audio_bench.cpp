// Start-up cost of the synthesized audio: every effect and music loop, and the parts.
#include <benchmark/benchmark.h>

#include "platform/audio/MusicScores.h"
#include "platform/audio/Sequencer.h"
#include "platform/audio/SoundRecipes.h"
#include "platform/audio/SynthBank.h"

namespace meadow {
namespace {

// The whole set the game builds at start (music loops on worker threads).
void BM_SynthesizeAllClips(benchmark::State& state) {
    for (auto _ : state) {
        SynthBank bank;
        benchmark::DoNotOptimize(bank.Build());
    }
}
BENCHMARK(BM_SynthesizeAllClips)->Unit(benchmark::kMillisecond)->UseRealTime();

// The 19 effects alone, on one thread.
void BM_SynthesizeEffects(benchmark::State& state) {
    for (auto _ : state)
        for (const SynthBank::EffectEntry& e : SynthBank::Effects())
            benchmark::DoNotOptimize(SoundRecipes::Render(e.recipe, e.pitch, std::string(e.soundName)));
}
BENCHMARK(BM_SynthesizeEffects)->Unit(benchmark::kMillisecond);

// The longest music loop (19.2 s of audio), on one thread.
void BM_RenderMeadowLoop(benchmark::State& state) {
    const Score score = MusicScores::Meadow();
    for (auto _ : state) benchmark::DoNotOptimize(Sequencer::Render(score));
}
BENCHMARK(BM_RenderMeadowLoop)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace meadow
