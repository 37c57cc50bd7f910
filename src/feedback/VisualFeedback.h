#pragma once
// The stage's visual feedback, beside the game: reads the stage event log once per frame
// (after animation, before drawing) and plays what each event should look like — a struck
// enemy flashes and its number pops, a spear that hit stays stuck a moment, a falling enemy
// bursts at chest height, a seizure shakes the view. It also fades in actors that the far
// limit switches on and stands a look-alike of the boss in its arena while the boss itself is
// still switched off, and a second one that plays the beaten boss's fall while the boss's own
// model (which keeps the pose the game reads: the jaws the eaten members stay with) is not
// drawn. It only reads the game and draws no random numbers.
//
// Expects below its node: "Bursts" and "StuckSpears" (pools of prebuilt models),
// "BossStandIn" (the boss's model in its standing pose) and "BossFall" (the boss's model
// playing its fall from the start whenever it is shown); finds "RoadSceneRoot" beside it.
#include <cstdint>
#include <vector>

#include "engine/math/Types.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "feedback/Bursts.h"
#include "feedback/CameraShake.h"
#include "feedback/FadeIns.h"
#include "feedback/HitFlashes.h"
#include "feedback/StartViewClear.h"
#include "feedback/StuckSpears.h"

class RoadScene;
class RoadSceneData;
class StageEventWatcher;
class Enemy;
class TeamMember;
class Spear;
struct StageEvent;

class VisualFeedback : public engine::Cloneable<VisualFeedback> {
public:
    static constexpr float kSeizeShake = 0.45f;   // world units
    static constexpr float kBiteShake = 0.3f;
    // The beaten boss's fall lands it on the ground this long after it begins (its death
    // clip keys the landing here): the ground shakes and dust flies up where it lands.
    static constexpr float kBossLandTime = 1.15f;   // seconds
    static constexpr float kBossLandShake = 0.55f;
    // The boss is hit constantly and fills much of the view: it flashes at most this often,
    // under three times a second.
    static constexpr float kBossFlashGap = 0.35f;
    static constexpr float kStickReach = 3.5f;    // how far from the struck body a stopped spear may be

    VisualFeedback();
    VisualFeedback(const VisualFeedback& other);   // a copy starts afresh
    void LateUpdate() override;

    const HitFlashes& Flashes() const { return flashes_; }
    const Bursts& GetBursts() const { return bursts_; }
    const StuckSpears& Stuck() const { return stuck_; }
    const FadeIns& Fades() const { return fades_; }
    const CameraShake& Shake() const { return shake_; }
    const StartViewClear& StartView() const { return start_view_; }

private:
    struct ACTOR_SEEN {
        const void* actor = nullptr;
        engine::Handle<engine::Node> srt;
        bool b_on = false;
    };
    struct SPEAR_SEEN {
        const Spear* spear = nullptr;
        bool b_flying = false;
    };

    bool Bind();
    void ClearAll();
    void WatchModels(RoadScene& stage, bool b_report);
    void WatchSpears(RoadScene& stage);
    void ShowEvent(RoadScene& stage, const StageEvent& e);   // the effects of one stage event
    void StickNearest(const RoadSceneData& data, const engine::Vec3& body, engine::Node* target, float reach);
    void PoseBossStandIn(RoadScene& stage);
    void PlayBossLanding(RoadScene& stage, float dt);
    void ShowBossFall(RoadScene& stage, bool b_show);   // the look-alike in place of the boss's model
    void PoseBossFall(RoadScene& stage);

    engine::Handle<RoadScene> stage_;
    engine::Handle<engine::Node> stand_in_, fall_, hidden_model_;
    engine::Handle<const StageEventWatcher> watcher_;
    std::uint64_t cursor_ = 0;
    bool b_bound_ = false;
    std::int32_t phase_ = -1;
    float since_boss_flash_ = 1e9f;
    float boss_land_t_ = -1.0f;   // seconds since the boss began to fall; negative: not falling
    HitFlashes flashes_;
    Bursts bursts_;
    StuckSpears stuck_;
    FadeIns fades_;
    CameraShake shake_;
    StartViewClear start_view_;
    engine::Handle<engine::Node> camera_;
    std::vector<ACTOR_SEEN> enemies_;
    std::vector<ACTOR_SEEN> members_;
    std::vector<SPEAR_SEEN> spears_;
    std::vector<int> stopped_;   // spears that ended their flight since the last frame
};
