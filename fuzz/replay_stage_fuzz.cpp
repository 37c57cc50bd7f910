// libFuzzer target: any bytes as a replay played through the first frames of a real stage:
// the player restores the INIT's state, the screen sizes and the pointer the replay holds,
// frame by frame with its steps. The bytes are read as a replay (its closing check made to
// fit); what the reader refuses is made into one field by field (every input plays). The game
// scene is built once; each input restarts the stage. The replay is taken as one of this stage
// and its map data (what the player refuses otherwise), so that every input reaches the steps.
// Built by fuzz/run.sh.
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

// How many inputs were played (and how many of them read as replays) and their frames, told
// at exit.
unsigned long long g_played = 0, g_read = 0, g_frames = 0;
void Tell() {
    std::fprintf(stderr, "replays played: %llu (%llu read as files), frames: %llu\n", g_played, g_read, g_frames);
}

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

// A valid replay out of any bytes: the INIT's state, the screen and then a frame a byte pair.
session::Replay MadeFrom(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    const auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
    const auto word = [&] {
        std::uint32_t w = 0;
        for (int i = 0; i < 4; ++i) w = w << 8 | next();
        return w;
    };
    session::Replay r;
    for (std::uint32_t& w : r.random_state) w = word();
    const std::uint8_t flags = next();
    r.b_press_at_init = flags & 1;
    r.press_x_at_init = static_cast<float>(static_cast<std::int16_t>(word()));
    r.b_held_before = flags & 2;
    r.b_touch_before = r.b_held_before && (flags & 4);
    for (float& v : r.carry.points) v = static_cast<float>(static_cast<std::int8_t>(next())) / 16.0f;
    for (float& v : r.carry.camera) v = static_cast<float>(static_cast<std::int8_t>(next())) / 16.0f;
    for (std::int32_t* v : {&r.carry.boss_hp, &r.carry.boss_hp_max, &r.carry.boss_step, &r.carry.boss_step_sub,
                            &r.carry.wineff_next_cnt})
        *v = static_cast<std::int8_t>(next());
    r.screens.push_back({0, static_cast<std::uint16_t>(1 + next() * 8), static_cast<std::uint16_t>(1 + next() * 8)});
    while (at + 1 < size && r.frames.size() < kMaxFrames) {
        const std::uint8_t a = next(), b = next();
        session::REPLAY_FRAME f;
        f.steps = static_cast<std::uint8_t>(a % (session::Replay::kMaxStepsPerFrame + 1));
        f.b_held = b & 1;
        f.b_touch = f.b_held && (b & 2);
        f.side = f.b_held ? static_cast<std::int8_t>((b >> 2) % 3) - 1 : 0;
        f.b_exact = b & 0x10;
        f.x = static_cast<float>(a * 3);
        f.y = static_cast<float>(b * 5);
        r.frames.push_back(f);
    }
    return r;
}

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
    if (session::DecodeReplay(bytes, replay, error))
        ++g_read;
    else
        replay = MadeFrom(data, size);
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
