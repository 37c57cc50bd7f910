// The steering hint and the rotate hint in the game scene, headless: the steering hint stays
// until the player first steers, fades and never comes back, even on the next stage; the
// rotate hint shows, and pauses, exactly while a phone is held sideways.
#include <gtest/gtest.h>

#include "autoplay/AutoPlayer.h"
#include "content/GameScene.h"
#include "engine/app/FrameLoop.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "hud/SteerHint.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneData.h"
#include "startup/ScenePaths.h"

namespace {

using engine::Node;

// One headless run of the game scene, with the stage's state and the steering hint in reach.
// Members are destroyed in reverse order, so the player, declared last, goes before the scene it
// was built with.
struct GAME {
    engine::Scene scene;
    std::unique_ptr<engine::FrameLoop> loop;
    RoadScene* stage = nullptr;
    explicit GAME(bool b_autoplay) {
        // The fixed seed makes the random draws repeat from run to run. The input source is set
        // before the scene loads, so the scene never starts without it.
        engine::SetLogSink([](std::string_view) {});
        engine::Random::Seed(3);
        engine::Screen::SetSize(540, 960);
        if (b_autoplay) {
            player = std::make_unique<autoplay::AutoPlayer>(scene);
            engine::Input::SetSource(player.get());
        }
        scene.Load([](engine::Scene& s) { content::BuildGameScene(s); });
        loop = std::make_unique<engine::FrameLoop>(scene);
        stage = scene.Find(scene_path::kStageRoot)->GetComponent<RoadScene>();
    }
    // The input source is a plain pointer kept outside this struct. It is cleared here because the
    // destructor's body runs before the player is freed.
    ~GAME() { engine::Input::SetSource(nullptr); }
    void Frame() { loop->RunFrame(2, 1 / 30.f); }
    RoadScene::STATE Phase() const { return static_cast<RoadScene::STATE>(stage->stateMachine.CurrentState()); }
    // A missing node counts as hidden. Tests therefore also need to see the hint shown at some
    // time, or a changed path would pass for a hint that has gone.
    bool HintShown() const {
        const Node* hint = scene.Find(std::string(scene_path::kHudCanvas) + "/Area/Hint");
        return hint && hint->ActiveInHierarchy();
    }
    std::unique_ptr<autoplay::AutoPlayer> player;
};

TEST(SteerHintTest, StaysUntilTheFirstSteerThenFadesAndNeverReturns) {
    GAME game(true);
    int steer_frame = -1, hidden_frame = -1;
    float start_x = 0;
    bool b_run = false, b_shown_in_run = false, b_shown_after = false, b_next_stage = false;
    // At 30 frames a second the limit is 100 seconds of play, so a run that never reaches a second
    // stage still ends.
    for (int frame = 0; frame < 3000 && !b_next_stage; ++frame) {
        game.Frame();
        const auto phase = game.Phase();
        if (phase == RoadScene::STATE::RUN && game.stage->roadSceneData) {
            const float x = game.stage->roadSceneData->center_points->LocalPosition().x;
            // Steering is read from its effect: the first RUN frame fixes the reference x, and the
            // first later frame with another x is the steer frame. On the reference frame itself
            // the two are equal, so it can't count as steering.
            if (!b_run) start_x = x;
            b_run = true;
            if (steer_frame < 0 && x != start_x) steer_frame = frame;
            if (steer_frame < 0) b_shown_in_run |= game.HintShown();
        }
        if (steer_frame >= 0 && hidden_frame < 0 && !game.HintShown()) hidden_frame = frame;
        // From the hiding on, this looks in whatever phase the game is in, and also on the frame
        // where the next stage starts, because the loop ends only after that frame.
        if (hidden_frame >= 0) b_shown_after |= game.HintShown();
        // START also comes before the first run, so it counts as the next stage only once RUN has
        // been seen.
        if (b_run && phase == RoadScene::STATE::START) b_next_stage = true;
    }
    ASSERT_GE(steer_frame, 0) << "the built-in player never steered";
    EXPECT_TRUE(b_shown_in_run) << "gone before the player steered";
    // A hint that never hides leaves hidden_frame at -1, which fails here before the fade is
    // measured.
    ASSERT_GE(hidden_frame, steer_frame);
    // The fade time in seconds times 30 gives frames: a fade of 0.5 s would be 15 frames, with 2
    // either way allowed.
    EXPECT_NEAR(hidden_frame - steer_frame, static_cast<int>(hud::SteerHint::kFadeTime * 30), 2) << "fades, then hides";
    EXPECT_TRUE(b_next_stage);
    EXPECT_FALSE(b_shown_after) << "shown again after the player knew how to steer";
}

TEST(SteerHintTest, WithoutSteeringItStaysThroughTheRun) {
    GAME game(false);
    int run_frames = 0, shown = 0;
    for (int frame = 0; frame < 400; ++frame) {
        game.Frame();
        if (game.Phase() != RoadScene::STATE::RUN) continue;
        ++run_frames;
        shown += game.HintShown();
    }
    // Without this floor a game that never reached RUN would pass, as 0 shown equals 0 run frames.
    ASSERT_GT(run_frames, 200);
    EXPECT_EQ(shown, run_frames);
}

TEST(RotateHintTest, ShownAndPausedExactlyWhileAPhoneIsHeldSideways) {
    GAME game(false);
    const Node* canvas = game.scene.Find(std::string(scene_path::kStageRoot) + "/RotateHint/Canvas");
    ASSERT_NE(canvas, nullptr);
    struct CASE {
        int w, h;
        bool b_turnable, b_shown;
    };
    // The hint is due only when the screen is both turnable and wider than tall; the square
    // 800x800 counts as upright.
    const CASE cases[] = {{540, 960, true, false},   {1200, 700, true, true},   {800, 800, true, false},
                          {2340, 1080, true, true},  {390, 844, true, false},   {1200, 700, false, false},
                          {1920, 1080, false, false}, {960, 540, false, false}};
    for (int i = 0; i < 30; ++i) game.Frame();   // past the start-up, the stage root is on
    for (const CASE& c : cases) {
        // The pause outlasts the hint, so it is lifted before each case. Otherwise 800x800 would
        // still be paused from the 1200x700 before it.
        game.scene.SetPaused(false);
        engine::Screen::SetTurnable(c.b_turnable);
        engine::Screen::SetSize(c.w, c.h);
        engine::Screen::SetOrientation(c.w > c.h ? engine::Orientation::LANDSCAPE : engine::Orientation::PORTRAIT);
        game.Frame();
        EXPECT_EQ(canvas->ActiveInHierarchy(), c.b_shown) << c.w << "x" << c.h << " turnable " << c.b_turnable;
        EXPECT_EQ(game.scene.Paused(), c.b_shown) << c.w << "x" << c.h << " turnable " << c.b_turnable;
    }
    // Turned upright while paused: the hint goes, the pause stays for the player to resume.
    engine::Screen::SetTurnable(true);
    // The last case left the scene running, so the pause checked below can only come from the
    // sideways frame that follows.
    engine::Screen::SetOrientation(engine::Orientation::LANDSCAPE);
    game.Frame();
    engine::Screen::SetOrientation(engine::Orientation::PORTRAIT);
    game.Frame();
    EXPECT_FALSE(canvas->ActiveInHierarchy());
    EXPECT_TRUE(game.scene.Paused());
    // The screen's settings are global and outlive this test, so they are put back for the tests
    // that run after it in the same process.
    engine::Screen::SetTurnable(false);
    engine::Screen::SetSize(540, 960);
}

}  // namespace
