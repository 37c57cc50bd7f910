// The player's settings are presentation only: with the visual feedback on (as in a window),
// every combination of volumes, shake, flashes, text size and reduced motion plays the same
// stage, step for step, for the idle player and for a steering script that touches no UI
// control. With shake off the drawn view never moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>
#include <string>

#include "app/RunHash.h"
#include "app/StageTrace.h"
#include "app/TraceWriter.h"
#include "content/GameScene.h"
#include "engine/app/FrameLoop.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/input/TapSteerPointer.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameContext.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "session/GameSettings.h"
#include "session/ProgressStore.h"

namespace {

using content::GameSettings;

struct SETTINGS_ROW {
    const char* name;
    void (*edit)(GameSettings&);   // what the player changes from the settings shown; null: nothing
    bool b_reduced_motion = false;
    bool b_still = false;   // the view must never shake
};

struct RUN {
    std::uint64_t hash = 0;
    bool b_view_moved = false;
};

// 2,400 frames of map 0 (past the boss battle) with `script` as the pointer ("" = never touched).
RUN Play(const SETTINGS_ROW& row, const std::string& script) {
    engine::SetLogSink([](std::string_view) {});
    engine::GameContext context;   // a game of its own: every run starts from the same state
    engine::GameContext::Scope scope(context);
    engine::Random::Seed(3);
    engine::Screen::SetSize(540, 960);
    engine::Scene scene;
    auto& store = scene.Subsystem<content::ProgressStore>();
    store.SetPrefersReducedMotion(row.b_reduced_motion);
    if (row.edit) {
        GameSettings settings = store.Settings();
        row.edit(settings);
        store.SetSettings(settings);
    }
    engine::ScriptedPointer pointer;
    if (!script.empty()) {
        std::string error;
        EXPECT_TRUE(pointer.LoadFile(script, error)) << error;
        engine::Input::SetSource(&pointer);
    }
    scene.Load([](engine::Scene& s) { content::BuildGameScene(s, content::GameSceneOptions{}); });
    engine::FrameLoop loop(scene);
    StageTrace trace(scene);
    TraceSnapshot snapshot;
    RunHash hash;
    loop.SetStepObserver([&] {
        snapshot.step = engine::Time::FixedStepCount();
        trace.Fill(snapshot);
        hash.Add(snapshot);
    });
    RUN run;
    for (int frame = 0; frame < 2400; ++frame) {
        loop.RunFrame(2, 1 / 30.f);
        if (const engine::Camera* camera = engine::Camera::Main())
            run.b_view_moved |= camera->view_offset != engine::Vec3(0.0f);
    }
    engine::Input::SetSource(nullptr);
    engine::SetLogSink(nullptr);
    run.hash = hash.Value();
    return run;
}

TEST(SettingsTraceTest, EverySettingPlaysTheSameStageAndShakeOffKeepsTheViewStill) {
    const SETTINGS_ROW rows[] = {
        {"defaults", nullptr, false, false},
        {"everything down", [](GameSettings& s) {
             s.music_volume = GameSettings::kVolumeOff;
             s.effects_volume = GameSettings::kVolumeLow;
             s.b_shake = s.b_flashes = s.b_haptics = false;
             s.b_large_text = true;
         }, false, true},
        {"reduced motion", nullptr, true, true},
        {"reduced motion, larger text", [](GameSettings& s) { s.b_large_text = true; }, true, true},
        {"reduced motion, shake chosen", [](GameSettings& s) { s.b_shake = true; }, true, false},
        {"larger text", [](GameSettings& s) { s.b_large_text = true; }, false, false},
        {"flashes off, low music", [](GameSettings& s) {
             s.b_flashes = false;
             s.music_volume = GameSettings::kVolumeLow;
         }, false, false},
    };
    // Slides left and right below the HUD, away from the pause button; then lets go.
    // A file of this process's own: the sanitizer build's run of this test may play at the same time.
    const std::string steer =
        (std::filesystem::temp_directory_path() / ("settings_trace_steer_" + std::to_string(::getpid()) + ".txt")).string();
    std::ofstream(steer) << "0 0 270 700\n70 1 270 700\n100 1 120 700\n160 1 420 700\n260 1 200 720\n"
                            "400 0 200 720\n500 1 300 700\n560 1 150 700\n700 0 150 700\n";
    for (const std::string& script : {std::string(), steer}) {
        SCOPED_TRACE(script.empty() ? "idle" : "steering");
        const RUN reference = Play(rows[0], script);
        for (const SETTINGS_ROW& row : rows) {
            const RUN run = Play(row, script);
            EXPECT_EQ(run.hash, reference.hash) << row.name;
            EXPECT_EQ(run.b_view_moved, !row.b_still) << row.name << (row.b_still ? ": the view shook with shake off" : ": no shake");
        }
    }
    std::remove(steer.c_str());
}

// Tap to steer steers by design: a hold on the left half of the screen takes the squad to the
// left, and the stage is exactly the one the pointer it made gives as a script.
TEST(SettingsTraceTest, TapToSteerPlaysAsThePointerItMakes) {
    struct OUTCOME {
        std::uint64_t hash = 0;
        float lowest_steer_x = 0;
    };
    const std::string made = (std::filesystem::temp_directory_path() / "settings_trace_tap.txt").string();
    // b_tap: the device held at (100, 700) from frame 70 to 400 through tap to steer, the pointer
    // it makes written to `made`; else `made` played as a script.
    auto play = [&](bool b_tap) {
        engine::SetLogSink([](std::string_view) {});
        engine::GameContext context;
        engine::GameContext::Scope scope(context);
        engine::Random::Seed(3);
        engine::Screen::SetSize(540, 960);
        engine::Scene scene;
        engine::TapSteerPointer tap;
        tap.enabled = true;
        engine::ScriptedPointer script;
        std::string error;
        if (b_tap) {
            engine::Input::SetSource(&tap);
        } else {
            EXPECT_TRUE(script.LoadFile(made, error)) << error;
            engine::Input::SetSource(&script);
        }
        scene.Load([](engine::Scene& s) { content::BuildGameScene(s, content::GameSceneOptions{}); });
        engine::FrameLoop loop(scene);
        StageTrace trace(scene);
        TraceSnapshot snapshot;
        RunHash hash;
        OUTCOME out;
        loop.SetStepObserver([&] {
            snapshot.step = engine::Time::FixedStepCount();
            trace.Fill(snapshot);
            hash.Add(snapshot);
            out.lowest_steer_x = std::min(out.lowest_steer_x, snapshot.steer_x);
        });
        std::ofstream lines;
        if (b_tap) lines.open(made);
        for (int frame = 0; frame < 600; ++frame) {
            engine::PointerState device;
            device.held = frame >= 70 && frame < 400;
            device.position = engine::Vec2(100, 700);
            engine::Input::SetDeviceState(device);
            loop.RunFrame(2, 1 / 30.f);
            const engine::PointerState& read = engine::Input::Current();
            if (b_tap) lines << frame << ' ' << (read.held ? 1 : 0) << ' ' << read.position.x << ' ' << read.position.y << '\n';
            if (b_tap && frame == 0) lines.flush();
        }
        engine::Input::SetSource(nullptr);
        engine::SetLogSink(nullptr);
        out.hash = hash.Value();
        return out;
    };
    const OUTCOME tapped = play(true);
    const OUTCOME scripted = play(false);
    EXPECT_EQ(tapped.hash, scripted.hash);
    EXPECT_LT(tapped.lowest_steer_x, -3.0f) << "holding the left half took the squad left";
    std::remove(made.c_str());
}

}  // namespace
