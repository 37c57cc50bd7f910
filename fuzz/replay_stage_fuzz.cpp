// libFuzzer target: any bytes as a replay's body (its closing check made to fit), played
// through the first frames of a real stage: the player restores the INIT's state, the screen
// sizes and the pointer the replay holds, frame by frame with its steps. The game scene is
// built once; each input restarts the stage. The replay is taken as one of this stage and its
// map data (what the player refuses otherwise), so that every input reaches the steps. Built
// by fuzz/run.sh.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/GameScene.h"
#include "engine/app/FrameLoop.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "session/Replay.h"
#include "session/ReplayPlayer.h"
#include "session/StageMapHash.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneBuilder.h"
#include "stage/RoadSceneData.h"

namespace {

constexpr int kMaxFrames = 120;   // the start banner and the first seconds of the run

// How many inputs were played (not refused by the reader) and their frames, told at exit.
unsigned long long g_played = 0, g_frames = 0;
void Tell() { std::fprintf(stderr, "replays played: %llu, frames: %llu\n", g_played, g_frames); }

struct Game {
    engine::Scene scene;
    engine::FrameLoop loop{scene};
    RoadScene* stage = nullptr;

    Game() {
        engine::SetLogSink([](std::string_view) {});
        engine::Screen::SetSize(540, 960);
        scene.Load([](engine::Scene& s) { content::BuildGameScene(s); });
        for (int i = 0; i < 10 && !(stage && stage->roadSceneData.Get()); ++i) {
            loop.RunFrame(2);
            stage = RoadScene::Find(scene);
        }
        if (!stage) __builtin_trap();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Game& game = *new Game;   // never destroyed: static destruction order is not ours to fix here
    static const bool b_told = std::atexit(Tell) == 0;
    (void)b_told;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::uint32_t h = 0x811c9dc5u;
    for (const char c : bytes) h = (h ^ static_cast<std::uint8_t>(c)) * 0x01000193u;
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((h >> (8 * i)) & 0xFF));
    session::Replay replay;
    std::string error;
    if (!session::DecodeReplay(bytes, replay, error)) return 0;
    const RoadSceneBuilder* builder = game.stage->roadSceneBuilder.Get();
    if (!builder) __builtin_trap();
    replay.map_index = builder->map_index;
    ++g_played;
    game.stage->StartStage();
    session::ReplayPlayer player(game.scene, replay);
    engine::Input::SetSource(&player);
    for (int frame = 0; frame < kMaxFrames; ++frame) {
        const int steps = player.NextSteps();
        if (steps < 0) break;
        game.loop.RunFrame(steps);
        ++g_frames;
        if (frame == 0) replay.map_data_hash = session::StageMapHash(*builder);   // built in the first step
    }
    engine::Input::SetSource(nullptr);
    if (!player.Error().empty() || (!player.Playing() && !player.Done())) __builtin_trap();
    engine::Screen::SetSize(540, 960);
    return 0;
}
