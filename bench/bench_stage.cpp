// The fullest stage: 37 members with their spears, 100 enemies and the boss. One logic step
// with the sounds it starts must take at most 50 us (the median of the steps, "median_step_us";
// compare with the same program built from older code in the same run) with no heap allocation
// once the stage is built (the steps that copy a meeting effect are reported apart). The mixing
// of those sounds, OpenAL's own thread's work in a real run, is timed apart ("median_mix_us").
// A whole stage of the packaged map, played by the built-in player, must simulate in under 0.5 s.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/AllocationCounter.h"
#include "support/FullestMap.h"
#include "support/Median.h"
#include "autoplay/AutoPlayer.h"
#include "content/GameScene.h"
#include "content/GameSounds.h"
#include "engine/app/FrameLoop.h"
#include "engine/audio/AudioSystem.h"
#include "engine/assets/Assets.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/scene/Scene.h"
#include "feedback/SoundFeedback.h"
#include "feedback/StageEventWatcher.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneData.h"

namespace {

struct Stage {
    engine::Scene scene;
    engine::FrameLoop loop{scene};
    RoadScene* Controller() { return RoadScene::Find(scene); }
    bool InPhase(RoadScene::STATE phase) {
        RoadScene* c = Controller();
        return c && c->stateMachine.CurrentState() == static_cast<int>(phase);
    }
};

// The measured step alone, kept out of line so that an instruction counter can collect it
// by name (bench/step_instructions.sh).
[[gnu::noinline]] void MeasuredStep(engine::Scene& scene) { scene.FixedStep(); }

void BM_FullestStageStep(benchmark::State& state) {
    engine::SetLogSink([](std::string_view) {});
    const std::string path = "/tmp/bench_stage_fullest.json";
    std::ofstream(path) << bench::FullestMap();
    engine::Assets::SetOverride("mapdata/mapdata", path);
    engine::Random::Seed(1);
    Stage stage;
    stage.scene.Load([](engine::Scene& s) { content::BuildGameScene(s); });
    for (int i = 0; i < 4000 && !(stage.InPhase(RoadScene::STATE::RUN) && stage.Controller()->center_t > 20); ++i)
        stage.loop.RunFrame(2, 1 / 30.f);
    RoadScene* controller = stage.Controller();
    if (!controller || !stage.InPhase(RoadScene::STATE::RUN)) {
        state.SkipWithError("the stage never reached its run");
        return;
    }
    // An enemy's meeting effect is a fresh copy of its template by design (copies are kept
    // until the stage is cleared): steps that spawn one are counted apart.
    engine::Node* effect_clones = stage.scene.Find("SystemCore/Effect3D/Clones");
    // Sound on, as in a real run: the stage's events played through OpenAL (its wave writer,
    // which needs no sound card).
    const std::string wav = "/tmp/bench_stage_sound.wav";
    engine::AudioSystem audio;
    std::string audio_error;
    if (!audio.Open(engine::AudioOutput{engine::AudioOutput::KIND::WAVE, wav}, audio_error)) {
        state.SkipWithError(audio_error.c_str());
        return;
    }
    SoundFeedback sound(audio, content::BuildGameSounds(audio));
    const StageEventWatcher* watcher = StageEventWatcher::Find(stage.scene);
    long long steps = 0, allocations = 0, spawn_steps = 0, spawn_allocations = 0;
    std::vector<double> step_us, mix_us;
    step_us.reserve(static_cast<std::size_t>(state.max_iterations));
    mix_us.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        const int effects_before = effect_clones ? effect_clones->ChildCount() : 0;
        const auto start = std::chrono::steady_clock::now();
        long long n = 0;
        {
            const bench::AllocationScope counted;   // around the step alone, not the benchmark's loop
            MeasuredStep(stage.scene);
            sound.PlayEvents(watcher ? &watcher->Log() : nullptr, 1.0f / 60.0f);
            n = counted.Counted().Total();
        }
        const auto stepped = std::chrono::steady_clock::now();
        step_us.push_back(std::chrono::duration<double, std::micro>(stepped - start).count());
        state.SetIterationTime(std::chrono::duration<double>(stepped - start).count());
        // The mixing runs on OpenAL's own thread in a real run; the wave writer does it here.
        audio.RenderOwed();
        mix_us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - stepped).count());
        if (effect_clones && effect_clones->ChildCount() != effects_before) {
            ++spawn_steps;
            spawn_allocations += n;
        } else {
            allocations += n;
        }
        ++steps;
    }
    int members = 0;
    for (TeamMember* m : controller->roadSceneData->team_slots) members += m != nullptr;
    const long long plain_steps = steps - spawn_steps;
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(plain_steps ? plain_steps : 1);
    state.counters["effect_spawn_steps"] = static_cast<double>(spawn_steps);
    state.counters["allocs_per_spawn"] =
        static_cast<double>(spawn_allocations) / static_cast<double>(spawn_steps ? spawn_steps : 1);
    state.counters["median_step_us"] = bench::Median(step_us);
    state.counters["median_mix_us"] = bench::Median(mix_us);
    state.counters["members_in_slots"] = members;
    state.counters["enemies"] = static_cast<double>(controller->roadSceneData->enemies.size());
    state.counters["spears"] = static_cast<double>(controller->roadSceneData->weapons.size());
    state.counters["sounds_started"] = static_cast<double>(audio.PlaysStarted());
    state.counters["sounds_merged"] = static_cast<double>(audio.PlaysMerged());
    if (allocations != 0) state.SkipWithError("heap allocations during stage steps");
    engine::Assets::ClearOverrides();
    std::remove(path.c_str());
    audio.Close();
    std::remove(wav.c_str());
}
// A fixed number of steps keeps the measured part inside the run (about 40 units of road).
// Its time is the step's alone (manual time), without the mixing.
BENCHMARK(BM_FullestStageStep)->Iterations(600)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_WholeStageHeadless(benchmark::State& state) {
    engine::SetLogSink([](std::string_view) {});
    for (auto _ : state) {
        engine::Random::Seed(1);
        Stage stage;
        autoplay::AutoPlayer player(stage.scene);
        engine::Input::SetSource(&player);
        stage.scene.Load([](engine::Scene& s) { content::BuildGameScene(s); });
        int frames = 0;
        while (frames < 20000 && !stage.InPhase(RoadScene::STATE::BOSS_BATTLE_WIN) &&
               !stage.InPhase(RoadScene::STATE::BOSS_BATTLE_LOSE) && !stage.InPhase(RoadScene::STATE::FAIL)) {
            stage.loop.RunFrame(2, 1 / 30.f);
            ++frames;
        }
        engine::Input::SetSource(nullptr);
        state.counters["frames"] = frames;
        state.counters["won"] = stage.InPhase(RoadScene::STATE::BOSS_BATTLE_WIN) ? 1 : 0;
    }
}
BENCHMARK(BM_WholeStageHeadless)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
