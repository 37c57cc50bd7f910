// Games share a process without sharing state: each one, stepped in turns with another on one
// thread or on a thread of its own beside others, plays exactly its solo run (the same run
// hash as the game binary's `--headless` summary).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/RunHash.h"
#include "app/StageTrace.h"
#include "app/TraceWriter.h"
#include "autoplay/AutoPlayer.h"
#include "content/GameScene.h"
#include "session/ProgressStore.h"
#include "engine/app/FrameLoop.h"
#include "engine/input/Input.h"
#include "engine/platform/Random.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameContext.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"

namespace {

struct GAME {
    int map_index;
    std::uint64_t seed;
    bool b_autoplay;
};

// One headless game in a context of its own, built as `--headless --seed S --map-index M
// [--autoplay]` builds it, advanced a frame at a time.
class HeadlessGame {
public:
    explicit HeadlessGame(const GAME& game) {
        engine::GameContext::Scope scope(context_);
        engine::Random::Seed(game.seed);
        engine::Screen::SetSize(540, 960);
        scene_ = std::make_unique<engine::Scene>();
        scene_->Subsystem<content::ProgressStore>();
        content::GameSceneOptions options;
        options.map_index = game.map_index;
        options.b_visual_feedback = false;
        scene_->Load([options](engine::Scene& s) { content::BuildGameScene(s, options); });
        if (game.b_autoplay) {
            player_ = std::make_unique<autoplay::AutoPlayer>(*scene_);
            engine::Input::SetSource(player_.get());
        }
        loop_ = std::make_unique<engine::FrameLoop>(*scene_);
        trace_ = std::make_unique<StageTrace>(*scene_);
        loop_->SetStepObserver([this] {
            snapshot_.step = engine::Time::FixedStepCount();
            trace_->Fill(snapshot_);
            hash_.Add(snapshot_);
        });
    }
    ~HeadlessGame() {
        engine::GameContext::Scope scope(context_);
        engine::Input::SetSource(nullptr);
        trace_.reset();
        loop_.reset();
        scene_.reset();
    }

    void Frames(int n) {
        engine::GameContext::Scope scope(context_);
        for (int i = 0; i < n; ++i) loop_->RunFrame(2, 1.0f / 30.0f);
    }
    std::uint64_t Hash() const { return hash_.Value(); }

private:
    engine::GameContext context_;   // first in, last out: everything below lives in it
    std::unique_ptr<engine::Scene> scene_;
    std::unique_ptr<autoplay::AutoPlayer> player_;
    std::unique_ptr<engine::FrameLoop> loop_;
    std::unique_ptr<StageTrace> trace_;
    TraceSnapshot snapshot_;
    RunHash hash_;
};

std::uint64_t SoloHash(const GAME& game, int frames) {
    HeadlessGame g(game);
    g.Frames(frames);
    return g.Hash();
}

constexpr GAME kGames[] = {{0, 3, false}, {1, 11, true}, {0, 7, true}, {1, 5, false}};

}  // namespace

// The in-process solo run is the game binary's run, hash for hash.
TEST(GamesInOneProcessTest, ASoloGameIsTheBinarysRun) {
    const std::string out = testing::TempDir() + "games_solo.txt";
    const std::string cmd = std::string(SPEAR_GAME_BINARY) +
                            " --headless --frames 600 --seed 11 --map-index 1 --autoplay >" + out + " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::FILE* f = std::fopen(out.c_str(), "r");
    ASSERT_TRUE(f);
    char line[512] = {};
    std::string summary;
    while (std::fgets(line, sizeof line, f)) summary = line;
    std::fclose(f);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(SoloHash(kGames[1], 600)));
    EXPECT_NE(summary.find(std::string("run ") + hex), std::string::npos) << summary;
}

// Two games of different maps and seeds, a frame of one then a frame of the other, through
// the whole stage and past it: the cameras, global objects, generator, pointer and counters
// of one never reach the other.
TEST(GamesInOneProcessTest, TwoInTurnsOnOneThread) {
    constexpr int kFrames = 1500;
    const std::uint64_t solo_a = SoloHash(kGames[0], kFrames);
    const std::uint64_t solo_b = SoloHash(kGames[1], kFrames);
    ASSERT_NE(solo_a, solo_b);
    HeadlessGame a(kGames[0]);
    HeadlessGame b(kGames[1]);
    for (int i = 0; i < kFrames; ++i) {
        a.Frames(1);
        b.Frames(1);
    }
    EXPECT_EQ(a.Hash(), solo_a);
    EXPECT_EQ(b.Hash(), solo_b);
}

// Four games at once, each on a thread of its own: each gives its solo hash. ./test also runs
// this under ThreadSanitizer.
TEST(GamesInOneProcessTest, FourOnThreads) {
    constexpr int kFrames = 900;
    std::uint64_t solo[4], threaded[4] = {};
    for (int i = 0; i < 4; ++i) solo[i] = SoloHash(kGames[i], kFrames);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back([i, &threaded] { threaded[i] = SoloHash(kGames[i], kFrames); });
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(threaded[i], solo[i]) << "game " << i;
}
