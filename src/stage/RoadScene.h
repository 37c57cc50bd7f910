#pragma once
// The stage controller and the game's main loop: once per fixed step it runs its phase
// machine and lets every actor of the stage take its step. Its phases build a stage from the
// map, show the start banner and camera move, run the team along the course under the
// player's steering, play the boss battle, and restart with the next or the same map.
#include <cstdint>
#include <string>

#include "core/SimpleStateMachine.h"
#include "engine/math/Types.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class RoadSceneData;
class RoadSceneBuilder;
class BossUI;
class Effect2D;
class DebugMenu;
class HalfLightParam;
class DebugParams;
class TeamMember;
class Effect3D;

class RoadScene : public engine::Cloneable<RoadScene> {
public:
    enum class STATE : std::int32_t {
        NONE = 0,
        INIT = 1,
        START = 2,
        RUN = 3,
        FAIL = 4,
        BOSS_BATTLE_START = 5,
        BOSS_BATTLE = 6,
        BOSS_BATTLE_WIN_PRE = 7,
        BOSS_BATTLE_WIN = 8,
        BOSS_BATTLE_LOSE = 9,
    };
    // The boss's attack cycle in BOSS_BATTLE; the trace shows the numbers. Steps from REST
    // up to REST_OVER count the pause after an eating, one a step.
    enum class BOSS_STEP : std::int32_t {
        CHOOSE = 0,      // pick the member to eat
        STARE = 1,       // turned towards it, before the eating
        EATING = 2,      // until the boss's eat animation reports its end
        EATEN = 3,       // decide: lost, won, or rest
        REST = 4,        // the first step of the pause
        REST_OVER = 34,  // and above: decide again, then choose the next member
    };
    static const char* StateName(STATE state);   // the member's name, "" for no member
    // The stage controller of the game's scene (on "Game/RoadSceneRoot"), or null.
    static RoadScene* Find(const engine::Scene& scene);

    RoadScene();
    // A copy's handlers are its own (registered by its InitParam); references into the
    // copied subtree follow the copy.
    void RemapClone(const engine::CloneMap& map) override;

    void InitParam();
    void StartStage();
    void ClearData();
    void DebugRunSkip();
    std::int32_t GetLiveCount() const;

    // The fixed-step driver: frame_speed + skip_frame passes of phase handler and actors.
    void FixedUpdate() override;

    SimpleStateMachine stateMachine;
    engine::Handle<RoadSceneData> roadSceneData;
    engine::Handle<RoadSceneBuilder> roadSceneBuilder;
    engine::Handle<BossUI> bossUI;
    engine::Handle<Effect2D> effect2D;
    engine::Handle<DebugMenu> debugMenu;
    engine::Handle<HalfLightParam> halfLightParam;
    float center_t = 0;
    float move_speede = 4;
    float max_move_distance = 0;
    float max_enemy_distance = 0;
    bool b_attack_run = true;
    bool b_update_camera = true;
    std::string current_state;   // inspection only
    STATE prev_s = STATE::NONE;
    engine::Handle<DebugParams> debugParams;
    bool b_init_anim_end = false;
    bool b_tap = false;
    engine::Vec2 tap_start_pos{0.0f};
    // The pointer steers once it lies further than this (pixels) to a side of tap_start_pos.
    static constexpr float kSteerDeadZone = 0.01f;
    std::int32_t boss_hp = 100;
    std::int32_t boss_hp_max = 100;
    BOSS_STEP boss_step = BOSS_STEP::CHOOSE;
    std::int32_t boss_step_sub = 0;
    std::int32_t wineff_next_cnt = 0;

private:
    void Update_NONE();
    void Update_INIT();
    void Update_START();
    void Update_RUN();
    void Update_FAIL();
    void Update_BOSS_BATTLE_START();
    void Update_BOSS_BATTLE();
    void Update_BOSS_BATTLE_WIN_PRE();
    void Update_BOSS_BATTLE_WIN();
    void Update_BOSS_BATTLE_LOSE();
    void RegisterActions();
    template <class F>
    auto Guarded(F f);   // `f(stage)` behind a handle to this controller, for callbacks given away
    void UpdateSteering();
    TeamMember* FindEatTarget() const;
    std::int32_t CountRunLive() const;
    Effect3D* GetEffect3D() const;
};
