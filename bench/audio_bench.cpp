// Start-up cost of the synthesized audio: every effect and music loop, and the
// parts; and the audio thread's cost of mixing one device buffer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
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

// One device buffer (1024 frames, 23.2 ms of sound) of N voices: a music loop at
// part volume and N-1 effects at assorted volumes, as the audio thread mixes it.
void BM_MixOneBuffer(benchmark::State& state) {
    const int voices = int(state.range(0));
    std::vector<std::vector<int16_t>> clips(static_cast<size_t>(voices));
    for (int v = 0; v < voices; ++v) {
        auto& pcm = clips[size_t(v)];
        pcm.resize(size_t(AudioClip::SampleRate) * 2);  // one second
        for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(12000 * std::sin(0.01 * double(i) * (v + 1)));
    }
    std::vector<MixChannel> channels(static_cast<size_t>(voices));
    for (int v = 0; v < voices; ++v) {
        MixChannel& c = channels[size_t(v)];
        c.samples = clips[size_t(v)].data();
        c.frames = int64_t(clips[size_t(v)].size()) / 2;
        c.volume = v == 0 ? MixVolume(0.6f) : MixVolume(0.3f + 0.1f * float(v % 8));
        c.loop = true;  // never runs out, so every buffer mixes all of them
        c.playing = true;
    }
    std::vector<int16_t> out(1024 * 2);
    for (auto _ : state) {
        MixChannels(channels, out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixOneBuffer)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace meadow
