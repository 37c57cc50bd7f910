// Synthesis of the game's sounds at the output's rate: the effects (every cue and variant),
// each music loop, and the longest single unit of work a frame's slice may have to finish
// (the sliced builder checks its budget between units).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "content/GameSounds.h"
#include "engine/audio/Synth.h"

namespace {

void BM_SynthesizeEffects(benchmark::State& state) {
    for (auto _ : state)
        for (int c = 0; c < static_cast<int>(SoundCue::MUSIC_RUN); ++c)
            for (int v = 0; v < SoundVariants(static_cast<SoundCue>(c)); ++v)
                benchmark::DoNotOptimize(content::SynthesizeSound(static_cast<SoundCue>(c), v));
}
BENCHMARK(BM_SynthesizeEffects)->Unit(benchmark::kMillisecond);

void BM_SynthesizeMusic(benchmark::State& state) {
    const auto cue = static_cast<SoundCue>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(content::SynthesizeSound(cue));
}
BENCHMARK(BM_SynthesizeMusic)
    ->Arg(static_cast<int>(SoundCue::MUSIC_RUN))
    ->Arg(static_cast<int>(SoundCue::MUSIC_BOSS))
    ->Unit(benchmark::kMillisecond);

void BM_LongestUnitOfWork(benchmark::State& state) {
    double longest = 0.0;
    for (auto _ : state) {
        engine::synth::SoundJob job;
        job.Start(content::SoundRecipe(SoundCue::MUSIC_RUN));
        for (;;) {
            const auto t0 = std::chrono::steady_clock::now();
            const bool b_more = job.Step();
            longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            if (!b_more) break;
        }
    }
    state.counters["longest_unit_us"] = longest * 1e6;
}
BENCHMARK(BM_LongestUnitOfWork)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
