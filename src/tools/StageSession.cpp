/*
 * Plays a game scene headless and boils each stage down to a STAGE_RESULT. The constructor seeds
 * the generator, sets up screen and input, loads the scene, installs the player and hooks Observe
 * into the frame loop. PlayToOutcome then just runs frames, while Observe follows the stage's
 * phase changes and fills current_ until an outcome phase sets b_outcome_, which stops the frames.
 * Step count, last phase and partial result stay in the session, so a later call carries on where
 * the previous one stopped.
 */
#include "tools/StageSession.h"

#include "actors/Enemy.h"

#include <algorithm>

#include "actors/TeamMember.h"
#include "autoplay/AutoPlayer.h"
#include "content/GameScene.h"
#include "engine/app/FrameLoop.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/platform/Random.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneBuilder.h"
#include "stage/RoadSceneData.h"
#include "tools/RandomSteering.h"

namespace tools {

namespace {

// Never touches the screen.
class IdlePointer final : public engine::PointerSource {
public:
    bool Poll(std::uint64_t, engine::PointerState& state) override {
        state = engine::PointerState{};
        return true;
    }
};

// At the 30 frames a second that PlayToOutcome runs, this is 108,000 frames; its default limit of
// 600 seconds uses 18,000 of them.
constexpr std::uint64_t kScriptFrames = 30 * 60 * 60;   // an hour of random steering

bool IsOutcome(RoadScene::STATE s) {
    return s == RoadScene::STATE::FAIL || s == RoadScene::STATE::BOSS_BATTLE_WIN ||
           s == RoadScene::STATE::BOSS_BATTLE_LOSE;
}

}  // namespace

const char* PlayerName(PLAYER player) {
    switch (player) {
        case PLAYER::IDLE: return "idle";
        case PLAYER::RANDOM: return "random";
        case PLAYER::BUILT_IN: return "built-in";
    }
    return "?";
}

// Seed, screen size and input come before Load, so the scene is built under the values in `setup`.
// SetPlayer needs both setup_ and scene_, and the loop needs the loaded scene.
StageSession::StageSession(const SESSION_SETUP& setup) : setup_(setup) {
    engine::Random::Seed(setup.seed);
    engine::Screen::SetSize(setup.width, setup.height);
    engine::Input::Reset();
    scene_ = std::make_unique<engine::Scene>();
    content::GameSceneOptions options;
    options.map_index = setup.map_index;
    options.b_campaign = setup.b_campaign;
    options.b_visual_feedback = false;   // nothing is drawn by GL here
    scene_->Load([options](engine::Scene& s) { content::BuildGameScene(s, options); });
    SetPlayer(setup.player);
    loop_ = std::make_unique<engine::FrameLoop>(*scene_);
    loop_->SetStepObserver([this] { Observe(); });
}

// Input holds a bare pointer to the object source_ owns, so it is detached before anything is
// freed. The loop goes before the scene it was made from.
StageSession::~StageSession() {
    engine::Input::SetSource(nullptr);
    loop_.reset();
    scene_.reset();
    source_.reset();
}

engine::Scene& StageSession::GetScene() { return *scene_; }

void StageSession::SetPlayer(PLAYER player) {
    std::unique_ptr<engine::PointerSource> next;
    switch (player) {
        case PLAYER::IDLE: next = std::make_unique<IdlePointer>(); break;
        case PLAYER::RANDOM: {
            auto script = std::make_unique<engine::ScriptedPointer>();
            std::string error;
            script->Parse(RandomSteeringScript(setup_.seed, kScriptFrames, setup_.width, setup_.height), error);
            next = std::move(script);
            break;
        }
        case PLAYER::BUILT_IN: next = std::make_unique<autoplay::AutoPlayer>(*scene_); break;
    }
    // Input is switched to the new source first; the assignment below then destroys the old one,
    // which Input no longer points to.
    engine::Input::SetSource(next.get());
    source_ = std::move(next);
}

// Keeps the found stage in a handle and searches the scene again only when the handle yields
// nothing.
RoadScene* StageSession::Stage() {
    if (RoadScene* stage = stage_.Get()) return stage;
    RoadScene* stage = RoadScene::Find(*scene_);
    stage_ = engine::Handle<RoadScene>(stage);
    return stage;
}

// Works on phase changes between steps: last_phase_ holds the phase of the last step that had a
// stage with data. Steps without one still count in steps_ but change nothing else.
void StageSession::Observe() {
    ++steps_;
    RoadScene* stage = Stage();
    if (!stage || !stage->roadSceneData) return;
    const auto phase = static_cast<RoadScene::STATE>(stage->stateMachine.CurrentState());
    const int phase_value = static_cast<int>(phase);
    const bool b_changed = phase_value != last_phase_;
    const auto previous = static_cast<RoadScene::STATE>(last_phase_);
    last_phase_ = phase_value;

    const RoadSceneData& data = *stage->roadSceneData;
    auto count = [&](auto&& pred) {
        int n = 0;
        for (const TeamMember* m : data.team_members)
            if (m && pred(*m)) ++n;
        return n;
    };
    auto live = [&] { return count([](const TeamMember& m) { return m.IsActiveState() && !m.IsTakeAway(); }); };
    auto lost = [&] { return count([](const TeamMember& m) { return m.IsTakeAway(); }); };

    // The build (INIT) leaves for START within its own step.
    if (b_changed && phase == RoadScene::STATE::START) {
        current_ = STAGE_RESULT{};
        // steps_ already includes this step, so one less counts the build step in full. With START
        // seen at step 101 and the outcome at step 1900, seconds is (1900 - 100) / 60 = 30.
        build_step_ = steps_ - 1;
        last_bin_ = 0;
    }
    if (b_changed && phase == RoadScene::STATE::RUN && previous == RoadScene::STATE::START && run_observer_) {
        const RoadSceneBuilder* builder = stage->roadSceneBuilder.Get();
        run_observer_(builder ? builder->map_index : 0);
    }
    if (phase == RoadScene::STATE::RUN && stage->max_move_distance > 0) {
        const float along = stage->center_t / stage->max_move_distance;
        // Half way along gives 0.5 * 40 = bin 20; the very end gives 40 and is clamped to 39. The
        // count is capped at 255 because the curve stores bytes.
        const int bin = std::clamp(static_cast<int>(along * kCurveBins), 0, kCurveBins - 1);
        const int n = std::min(live(), 255);
        // Parts the centre skipped (none at the normal speed) take the value reached.
        for (int i = bin; i < kCurveBins; ++i) current_.live_curve[i] = static_cast<std::uint8_t>(n);
        last_bin_ = bin;
    }
    if (phase == RoadScene::STATE::BOSS_BATTLE) current_.boss_seconds += 1.0f / 60.0f;
    // The road's figures are taken once, in the step that leaves RUN, before the boss battle can
    // change them. A FAIL straight from RUN passes through here and then through the outcome block
    // in the same step.
    if (b_changed && previous == RoadScene::STATE::RUN) {
        current_.enemies = static_cast<int>(data.enemies.size());
        current_.felled_on_road = 0;
        for (const Enemy* e : data.enemies) current_.felled_on_road += e && e->hit_point <= 0;
        current_.lost_on_road = lost();
        current_.b_reached_boss = phase == RoadScene::STATE::BOSS_BATTLE_START;
        current_.live_at_boss = current_.b_reached_boss ? live() : 0;
        // RUN filled the curve ahead to its end with the last live count, so a squad lost on the
        // road needs those parts set back to 0.
        if (!current_.b_reached_boss)
            for (int i = last_bin_; i < kCurveBins; ++i) current_.live_curve[i] = 0;
    }
    if (b_changed && IsOutcome(phase)) {
        current_.b_win = phase == RoadScene::STATE::BOSS_BATTLE_WIN;
        current_.seconds = static_cast<float>(steps_ - build_step_) / 60.0f;
        b_outcome_ = true;
    }
}

// Returns false and leaves `out` untouched on a timeout. Each frame runs two steps, which is why
// Observe counts a step as 1/60 of a second.
bool StageSession::PlayToOutcome(STAGE_RESULT& out, float max_seconds) {
    b_outcome_ = false;
    const std::uint64_t max_frames = static_cast<std::uint64_t>(max_seconds * 30.0f);
    for (std::uint64_t i = 0; i < max_frames && !b_outcome_; ++i) loop_->RunFrame(2, 1.0f / 30.0f);
    if (!b_outcome_) return false;
    out = current_;
    return true;
}

}  // namespace tools
