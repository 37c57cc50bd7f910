/*
 * Plays a stage as a state machine: build, start banner, steered run, then failure or a boss
 * battle that ends in a win or a loss, and back to the build. FixedUpdate runs the machine and
 * then RoadSceneData, once or several times per engine step. The states share center_t, the
 * squad's distance along the course, and time themselves by the machine's counter, doing their
 * setup at count 0. Banners and the boss report their end through Guarded callbacks, which move
 * the stage on. InitParam has to come before StartStage, since it registers the actions and finds
 * the components they use.
 */
#include "stage/RoadScene.h"

#include <algorithm>

#include "actors/Enemy.h"
#include "actors/EnemyAI.h"
#include "actors/MemberBox.h"
#include "actors/EnemyAI_Boss.h"
#include "actors/TeamMember.h"
#include "engine/input/Input.h"
#include "engine/platform/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "presentation/BossUI.h"
#include "presentation/DebugMenu.h"
#include "presentation/Effect2D.h"
#include "presentation/Effect3D.h"
#include "presentation/HalfLightParam.h"
#include "stage/RoadSceneBuilder.h"
#include "stage/RoadSceneData.h"
#include "startup/DebugParams.h"
#include "startup/GlobalObject.h"
#include "startup/ScenePaths.h"

namespace {

// Turns move_speede, a distance per second, into a distance per step.
constexpr float kStepsPerSecond = 60.0f;
// Sideways shift per held step, which makes 4 units a second at 60 steps.
constexpr float kSteerStep = 1.0f / 15.0f;
// The boss loses one point per live member per step, so 10 members need 240 steps, about four
// seconds.
constexpr std::int32_t kBossHp = 2400;

// Start: the last member faces the camera, then the camera swings behind the team; the run
// begins once the banner has ended and the swing is over.
constexpr int kStartFaceCameraSteps = 90;
// The swing starts after the 90 facing steps and is complete at step 120, which is kStartMinSteps.
// Change the three together.
constexpr int kStartCameraBlendSteps = 30;
constexpr int kStartMinSteps = 120;
// Boss battle start: the fog opens to the boss over this many steps, then the battle begins.
constexpr int kBossIntroSteps = 180;
// Three legs fill kBossIntroSteps exactly: move, hold, move. A longer leg would be cut off when
// the battle begins.
constexpr int kBossCameraLegSteps = 60;   // each leg of the camera move towards the boss
// Boss battle: the boss eyes its chosen member this many steps before eating it.
constexpr int kBossAimSteps = 30;
// Win: the boss dies for this many steps before the team gathers, while the camera turns.
constexpr int kWinBossDeathSteps = 120;
// Counted from the end of kWinBossDeathSteps, so the camera arrives at step 180 of the state.
constexpr int kWinCameraSteps = 60;
// Half-light fog: near and far during the run, far once the boss battle has opened it.
constexpr float kFogNear = 10;
constexpr float kFogFarRun = 60;
constexpr float kFogFarBoss = 200;

}  // namespace

RoadScene::RoadScene() {}

// Remaps the references InitParam takes from the stage's own node and its children. debugParams is
// not among them, as it comes from a global object outside the stage.
void RoadScene::RemapClone(const engine::CloneMap& map) {
    roadSceneData = map.Map(roadSceneData);
    roadSceneBuilder = map.Map(roadSceneBuilder);
    bossUI = map.Map(bossUI);
    effect2D = map.Map(effect2D);
    debugMenu = map.Map(debugMenu);
    halfLightParam = map.Map(halfLightParam);
}

RoadScene* RoadScene::Find(const engine::Scene& scene) {
    engine::Node* root = scene.Find(scene_path::kStageRoot);
    return root ? root->GetComponent<RoadScene>() : nullptr;
}

const char* RoadScene::StateName(STATE state) {
    switch (state) {
        case STATE::NONE: return "NONE";
        case STATE::INIT: return "INIT";
        case STATE::START: return "START";
        case STATE::RUN: return "RUN";
        case STATE::FAIL: return "FAIL";
        case STATE::BOSS_BATTLE_START: return "BOSS_BATTLE_START";
        case STATE::BOSS_BATTLE: return "BOSS_BATTLE";
        case STATE::BOSS_BATTLE_WIN_PRE: return "BOSS_BATTLE_WIN_PRE";
        case STATE::BOSS_BATTLE_WIN: return "BOSS_BATTLE_WIN";
        case STATE::BOSS_BATTLE_LOSE: return "BOSS_BATTLE_LOSE";
    }
    return "";
}

// The actions capture `this`, so the instance that runs the machine has to register them itself. A
// new STATE needs an entry here and in StateName.
void RoadScene::RegisterActions() {
    stateMachine.SetAction(STATE::NONE, [this] { Update_NONE(); });
    stateMachine.SetAction(STATE::INIT, [this] { Update_INIT(); });
    stateMachine.SetAction(STATE::START, [this] { Update_START(); });
    stateMachine.SetAction(STATE::RUN, [this] { Update_RUN(); });
    stateMachine.SetAction(STATE::FAIL, [this] { Update_FAIL(); });
    stateMachine.SetAction(STATE::BOSS_BATTLE_START, [this] { Update_BOSS_BATTLE_START(); });
    stateMachine.SetAction(STATE::BOSS_BATTLE, [this] { Update_BOSS_BATTLE(); });
    stateMachine.SetAction(STATE::BOSS_BATTLE_WIN_PRE, [this] { Update_BOSS_BATTLE_WIN_PRE(); });
    stateMachine.SetAction(STATE::BOSS_BATTLE_WIN, [this] { Update_BOSS_BATTLE_WIN(); });
    stateMachine.SetAction(STATE::BOSS_BATTLE_LOSE, [this] { Update_BOSS_BATTLE_LOSE(); });
}

void RoadScene::InitParam() {
    RegisterActions();
    engine::Node* node = GetNode();
    roadSceneData = node->GetComponent<RoadSceneData>();
    if (roadSceneData) {
        // The back pointer is set before InitParam runs on the data, so the data can already reach
        // the stage there.
        roadSceneData->roadScene = this;
        roadSceneData->InitParam();
    }
    roadSceneBuilder = node->GetComponent<RoadSceneBuilder>();
    if (roadSceneBuilder) {
        roadSceneBuilder->roadScene = this;
        roadSceneBuilder->roadSceneData = roadSceneData;
    }
    if (engine::Node* menu = node->Find("DebugMenu")) {
        debugMenu = menu->GetComponent<DebugMenu>();
        if (debugMenu) debugMenu->roadScene = this;
        menu->SetActive(false);
    }
    if (engine::Node* n = node->Find("Center/HalfLightParam")) halfLightParam = n->GetComponent<HalfLightParam>();
    if (engine::Node* n = node->Find("BossUI")) bossUI = n->GetComponent<BossUI>();
    if (engine::Node* n = node->Find("Effect2D")) effect2D = n->GetComponent<Effect2D>();
    if (Effect3D* effect3D = GetEffect3D()) effect3D->InitParam();
}

// The screens and the boss outlive a step of ours and may outlive us: what we hand them
// holds a handle and does nothing once we are gone.
template <class F>
auto RoadScene::Guarded(F f) {
    // The wrapper accepts and drops whatever arguments a callback passes, so it fits different
    // signatures. `f` receives the live stage as a parameter and should use that instead of
    // capturing `this`.
    return [self = engine::Handle<RoadScene>(this), f](auto&&...) {
        if (RoadScene* stage = self.Get()) f(*stage);
    };
}

// Looks the effects up on each call, since they hang below the global "SystemCore" and not below
// the stage. Callers must allow for null.
Effect3D* RoadScene::GetEffect3D() const {
    GlobalObject* core = GlobalObject::GetInstance("SystemCore");
    engine::Node* node = core ? core->GetNode()->Find("Effect3D") : nullptr;
    return node ? node->GetComponent<Effect3D>() : nullptr;
}

void RoadScene::StartStage() { stateMachine.SetState(STATE::INIT); }

void RoadScene::ClearData() {
    if (roadSceneData) roadSceneData->ClearData();
    if (Effect3D* effect3D = GetEffect3D()) effect3D->ClearData();
    center_t = 0;
}

// Counts over the slots, without asking IsTakeAway, and is what the boss battle uses for damage
// and defeat. The run uses CountRunLive, which walks the member list and leaves out those carried
// away.
std::int32_t RoadScene::GetLiveCount() const {
    std::int32_t count = 0;
    if (!roadSceneData) return 0;
    for (TeamMember* member : roadSceneData->team_slots)
        if (member && member->IsActiveState()) ++count;
    return count;
}

// Live for the run: in the member list, not carried away, in an active state.
std::int32_t RoadScene::CountRunLive() const {
    // Needs roadSceneData; Update_RUN has checked it before calling.
    std::int32_t count = 0;
    for (TeamMember* member : roadSceneData->team_members)
        if (member && !member->IsTakeAway() && member->IsActiveState()) ++count;
    return count;
}

void RoadScene::FixedUpdate() {
    if (!debugParams) {
        if (GlobalObject* params = GlobalObject::GetInstance("DebugParams"))
            debugParams = params->GetNode()->GetComponent<DebugParams>();
    }
    // A function and not a stored number, because the loop body can clear skip_frame. With
    // frame_speed 1 and skip_frame 9 up to ten passes run, but once the skip ends the limit drops
    // to 1 and the loop stops.
    const auto passes = [this] {
        const DebugParams* params = debugParams.Get();
        return params ? params->frame_speed + params->skip_frame : 1;
    };
    for (int i = 0; i < passes(); ++i) {
        stateMachine.Run();
        if (RoadSceneData* data = roadSceneData.Get()) data->UpdateOne();
        DebugParams* params = debugParams.Get();
        // Skipping ends when the run does or beyond 95% of the course, so on a course of 200
        // normal speed is back just after 190. b_not_fail is cleared with it.
        if (params && params->skip_frame > 0 &&
            (!stateMachine.IsStateEq(STATE::RUN) || center_t > 0.95f * max_move_distance)) {
            params->skip_frame = 0;
            params->skip_speed = 1.0f;
            params->b_not_fail = false;
        }
    }
    // Compared after all passes, so a state entered and left within one engine step does not show
    // up in current_state.
    const auto state = static_cast<STATE>(stateMachine.CurrentState());
    if (state != prev_s) {
        current_state = StateName(state);
        prev_s = state;
    }
}

// Plays the run in one call, stepping the machine and the data as FixedUpdate does, until the
// state changes or 95% of the course is behind. The approach to the boss is then played normally.
void RoadScene::DebugRunSkip() {
    if (!stateMachine.IsStateEq(STATE::RUN)) return;
    while (stateMachine.IsStateEq(STATE::RUN)) {
        stateMachine.Run();
        if (roadSceneData) roadSceneData->UpdateOne();
        if (center_t > 0.95f * max_move_distance) break;
    }
}

// ---- build, start, run, fail

void RoadScene::Update_NONE() {}

void RoadScene::Update_INIT() {
    // INIT is also the way back after a failure, a loss or a win, so what the last attempt left is
    // cleared before building.
    ClearData();
    if (roadSceneBuilder) {
        roadSceneBuilder->ReadSheet();
        roadSceneBuilder->CreatePoints();
    }
    if (roadSceneData) roadSceneData->UpdateCenter(0);
    if (roadSceneBuilder) roadSceneBuilder->CreateTem();
    center_t = 0;
    if (roadSceneData) roadSceneData->SetStartCamera(0);
    if (bossUI) bossUI->HideHpBar();
    if (effect2D) effect2D->HideAll();
    // Reset before the loop below, which can only raise it; otherwise a farther enemy of the last
    // map would keep the squad attacking too long.
    max_enemy_distance = 0;
    b_attack_run = true;
    if (roadSceneData)
        roadSceneData->ForEachEnemy([this](Enemy* enemy) {
            // Enemies at 20, 75 and 50 give 75. This has to follow the building of the stage,
            // which supplies the enemies.
            max_enemy_distance = std::max(max_enemy_distance, enemy->point_distance);
            return true;
        });
    // A boss intro leaves the far fog at kFogFarBoss, so each build sets it back to the run's
    // range.
    if (halfLightParam) {
        halfLightParam->halflight_fog_near = kFogNear;
        halfLightParam->halflight_fog_far = kFogFarRun;
    }
    // The black screen covers the build until the first step of START hides it.
    if (effect2D) effect2D->ShowBlack();
    stateMachine.SetState(STATE::START);
}

void RoadScene::Update_START() {
    const int cnt = stateMachine.CurrentCounter();
    if (cnt == 0) {
        if (effect2D) {
            effect2D->HideBlack();
            // Cleared before the banner is shown, so that clearing cannot wipe out the end the
            // callback reports.
            b_init_anim_end = false;
            effect2D->Show_READY_START(Guarded([](RoadScene& stage) {
                if (stage.effect2D) stage.effect2D->HideAll();
                if (stage.roadSceneData)
                    stage.roadSceneData->ForEachTeamMember([](TeamMember* member) {
                        // Members that have already left their start state are not set moving
                        // again.
                        if (member->IsStart()) member->StartMove();
                        return true;
                    });
                stage.b_init_anim_end = true;
            }));
        } else {
            b_init_anim_end = false;
        }
    }
    float blend = 0;
    if (cnt < kStartFaceCameraSteps) {
        if (roadSceneData && !roadSceneData->team_members.empty()) roadSceneData->team_members.back()->LookCamera(1);
    } else {
        // Step 90 gives 0, step 105 gives 0.5 and step 120 gives 1, where the blend stays while a
        // longer banner plays on.
        blend = std::min(static_cast<float>(cnt - kStartFaceCameraSteps) / kStartCameraBlendSteps, 1.0f);
    }
    if (roadSceneData) roadSceneData->SetStartCamera(blend);
    // Both conditions are needed: step 121 is the earliest start of the run, and a banner that
    // ends later delays it.
    if (b_init_anim_end && cnt > kStartMinSteps) {
        stateMachine.SetState(STATE::RUN);
        if (roadSceneData) roadSceneData->ResetCamera();
    }
}

// Steers relative to the point where the press began. That point stays fixed during the press, so
// a pointer held beyond the dead zone keeps shifting the squad at a constant rate, however far it
// is. Needs roadSceneData, which Update_RUN checks.
void RoadScene::UpdateSteering() {
    const bool held = engine::Input::GetMouseButton(0) || engine::Input::TouchCount() > 0;
    // A touch takes precedence over the mouse position.
    const engine::Vec2 pointer =
        engine::Input::TouchCount() > 0 ? engine::Input::FirstTouchPosition() : engine::Input::MousePosition();
    if (b_tap) {
        if (held) {
            engine::Node* points = roadSceneData->center_points;
            if (points) {
                engine::Vec3 pos = points->LocalPosition();
                if (pointer.x > tap_start_pos.x + kSteerDeadZone)
                    pos.x += kSteerStep;
                else if (pointer.x < tap_start_pos.x - kSteerDeadZone)
                    pos.x -= kSteerStep;
                // Keeps the centre points within road_width on either side of the middle.
                pos.x = std::clamp(pos.x, -RoadSceneData::road_width, RoadSceneData::road_width);
                points->SetLocalPosition(pos);
            }
        } else {
            b_tap = false;
        }
    } else if (held) {
        // The first step of a press just records its origin; shifting can start with the next one.
        b_tap = true;
        tap_start_pos = pointer;
    }
}

void RoadScene::Update_RUN() {
    if (!roadSceneData) return;
    const DebugParams* params = debugParams.Get();
    const float skip_speed = params ? params->skip_speed : 1.0f;
    // At a move_speede of 6 and a skip_speed of 1 this advances 0.1 per step.
    center_t += move_speede / kStepsPerSecond * skip_speed;
    if (b_update_camera) roadSceneData->SetStartCamera(1);
    UpdateSteering();
    // Past the farthest enemy the members stop attacking. b_attack_run makes this happen once per
    // run, and Update_INIT arms it again.
    if (b_attack_run && center_t > max_enemy_distance) {
        roadSceneData->ForEachTeamMember([](TeamMember* member) {
            member->b_attack = false;
            return true;
        });
        b_attack_run = false;
    }
    // Members move before the box is built from their positions; building it earlier would have
    // the enemies check against the previous step.
    roadSceneData->UpdateTeamMembers(center_t);
    // The members stand still while the enemies look at them: one box for all.
    const MemberBox member_box(roadSceneData->team_members);
    for (Enemy* enemy : roadSceneData->enemies)
        if (enemy && enemy->hit_point > 0) enemy->CheckAction(roadSceneData->team_members, member_box);
    // Counted after the enemies have acted, so losses of this step already matter.
    const std::int32_t live = CountRunLive();
    // Failure is tested first: losing the last member on the step that reaches the road's end is a
    // FAIL, not a boss battle.
    if (live == 0)
        stateMachine.SetState(STATE::FAIL);
    else if (center_t >= max_move_distance)
        stateMachine.SetState(STATE::BOSS_BATTLE_START);
}

void RoadScene::Update_FAIL() {
    // The banner's end leads to INIT without NextMap, so the same map is built again.
    if (stateMachine.CurrentCounter() == 0 && effect2D)
        effect2D->Show_FAILED(Guarded([](RoadScene& stage) { stage.stateMachine.SetState(STATE::INIT); }));
    // center_t no longer advances here, but the members are still updated around it.
    if (roadSceneData) roadSceneData->UpdateTeamMembers(center_t);
}

// ---- boss battle

TeamMember* RoadScene::FindEatTarget() const {
    // Picks in two passes: count the candidates, then walk to number r. With slots A, carried
    // away, C, k is 2, and r = 1 passes A, skips the second and returns C. Without candidates the
    // result is null, which the CHOOSE step handles.
    if (!roadSceneData) return nullptr;
    int k = 0;
    for (TeamMember* member : roadSceneData->team_slots)
        if (member && !member->IsTakeAway()) ++k;
    int r = engine::Random::Range(0, k);
    for (TeamMember* member : roadSceneData->team_slots) {
        if (!member || member->IsTakeAway()) continue;
        if (r == 0) return member;
        --r;
    }
    return nullptr;
}

void RoadScene::Update_BOSS_BATTLE_START() {
    if (!roadSceneData) return;
    const int cnt = stateMachine.CurrentCounter();
    Enemy* boss = roadSceneData->enemy_boss;
    if (cnt == 0) {
        roadSceneData->SetupRoadEnd();
        // The squad holds its fire during the intro but already has the boss as its target;
        // Update_BOSS_BATTLE turns the attack on.
        roadSceneData->ForEachTeamMember([boss](TeamMember* member) {
            member->b_attack = false;
            member->target_enemy = boss;
            return true;
        });
        if (boss && boss->enemyAI) boss->enemyAI->AnimScreech1();
        if (bossUI) bossUI->ViewStartHpBar();
    }
    if (halfLightParam) {
        halfLightParam->halflight_fog_near = kFogNear;
        // Opens linearly from 60 to 200: at step 90 the far fog is 60 + 140 * 0.5 = 130.
        halfLightParam->halflight_fog_far =
            kFogFarRun + (kFogFarBoss - kFogFarRun) * std::min(static_cast<float>(cnt) / kBossIntroSteps, 1.0f);
    }
    if (cnt == kBossIntroSteps) {
        if (halfLightParam) halfLightParam->halflight_fog_far = kFogFarBoss;
        if (boss && boss->enemyAI) boss->enemyAI->AnimIdle();
        roadSceneData->b_slot_shift = false;
        // There is no return here, so this last step still updates the members and brings the
        // camera to its end position.
        stateMachine.SetState(STATE::BOSS_BATTLE);
    }
    roadSceneData->UpdateTeamMembers(center_t);
    // Counts in legs: step 30 is 0.5, halfway through the first move; steps 60 to 119 hold; step
    // 150 is 2.5, halfway through the second move; step 180 is 3, its end.
    const float c = std::min(static_cast<float>(cnt) / kBossCameraLegSteps, 3.0f);
    if (c < 1)
        roadSceneData->SetBossCamera(0, c);
    else if (c < 2)
        roadSceneData->SetBossCamera(0, 1);
    else
        roadSceneData->SetBossCamera(1, c - 2);
}

void RoadScene::Update_BOSS_BATTLE() {
    if (!roadSceneData) return;
    Enemy* boss = roadSceneData->enemy_boss;
    // Null when there is no boss or its AI is of another kind, hence the test before each use.
    auto* boss_ai = boss ? dynamic_cast<EnemyAI_Boss*>(boss->enemyAI.get()) : nullptr;
    if (stateMachine.CurrentCounter() == 0) {
        roadSceneData->SetBossCamera(1, 1);
        roadSceneData->ForEachTeamMember([](TeamMember* member) {
            member->b_attack = true;
            return true;
        });
        if (bossUI) bossUI->SetHp(1);
        boss_hp = boss_hp_max = kBossHp;
        boss_step = BOSS_STEP::CHOOSE;
        boss_step_sub = 0;
        // The setup step deals no damage; the boss's health starts to fall on the next one.
        return;
    }
    const std::int32_t n = GetLiveCount();
    // Damage falls in every phase of the boss's cycle, but its result is judged in `decide` alone.
    // A boss at 0 therefore finishes its current meal or rest before it dies.
    boss_hp = std::max(boss_hp - n, 0);
    if (bossUI) bossUI->SetHp(static_cast<float>(boss_hp) / static_cast<float>(boss_hp_max));

    const auto decide = [this, n](BOSS_STEP next_step) {
        // The loss is tested before the win, so a squad with nobody left loses even if the boss is
        // at 0 too.
        if (n <= 0)
            stateMachine.SetState(STATE::BOSS_BATTLE_LOSE);
        else if (boss_hp <= 0)
            stateMachine.SetState(STATE::BOSS_BATTLE_WIN_PRE);
        else
            boss_step = next_step;
    };
    if (boss_step == BOSS_STEP::CHOOSE) {
        TeamMember* target = FindEatTarget();
        if (boss_ai) boss_ai->SetLookTarget(target);
        boss_step_sub = 0;
        // Without a target the eating would never report its end: decide at once instead.
        boss_step = target ? BOSS_STEP::STARE : BOSS_STEP::EATEN;
    } else if (boss_step == BOSS_STEP::STARE) {
        // Steps 0 to 29 of the stare count up, and the step after them starts the eating. EATING
        // is left through the end callback alone.
        if (boss_step_sub < kBossAimSteps) {
            ++boss_step_sub;
        } else {
            if (boss_ai) boss_ai->SetStateEat(Guarded([](RoadScene& stage) { stage.boss_step = BOSS_STEP::EATEN; }));
            boss_step = BOSS_STEP::EATING;
        }
    } else if (boss_step == BOSS_STEP::EATING) {
        // waiting for the boss's end callback
    } else if (boss_step == BOSS_STEP::EATEN) {
        if (boss_ai) boss_ai->SetStateIdle();
        decide(BOSS_STEP::REST);
    } else if (boss_step < BOSS_STEP::REST_OVER) {
        // The rest is timed by the enum itself: one value per step from REST up to REST_OVER.
        // Values added between the two lengthen the rest.
        boss_step = static_cast<BOSS_STEP>(static_cast<std::int32_t>(boss_step) + 1);
    } else {
        if (boss_ai) boss_ai->SetStateIdle();
        // Judged again, since the boss went on losing health during the rest.
        decide(BOSS_STEP::CHOOSE);
    }
}

void RoadScene::Update_BOSS_BATTLE_WIN_PRE() {
    if (!roadSceneData) return;
    const int cnt = stateMachine.CurrentCounter();
    Enemy* boss = roadSceneData->enemy_boss;
    auto* boss_ai = boss ? dynamic_cast<EnemyAI_Boss*>(boss->enemyAI.get()) : nullptr;
    if (cnt == 0) {
        if (boss_ai) boss_ai->SetStateDeath();
        roadSceneData->ForEachTeamMember([](TeamMember* member) {
            member->b_attack = false;
            member->b_force_warp = false;
            member->warp_distance = 1000;
            return true;
        });
    }
    if (cnt == kWinBossDeathSteps) {
        roadSceneData->SetupWin();
        // Without a boss AI or its end_center the team looks towards the world origin.
        const engine::Vec3 look =
            boss_ai && boss_ai->end_center ? boss_ai->end_center->Position() : engine::Vec3(0.0f);
        roadSceneData->ForEachTeamMember([look](TeamMember* member) {
            if (member->IsTakeAway()) return true;
            member->target_enemy = nullptr;
            member->win_look_pos = look;
            member->speed_rate = 4;
            return true;
        });
    }
    // Until the boss's death has played, neither the camera nor the members are updated by this
    // state.
    if (cnt <= kWinBossDeathSteps) return;
    // Step 121 gives 1/60, step 150 gives 0.5, and from step 180 on it stays at 1.
    const float a = std::min(static_cast<float>(cnt - kWinBossDeathSteps) / kWinCameraSteps, 1.0f);
    roadSceneData->SetBossCamera(2, a);
    roadSceneData->UpdateTeamMembers(center_t);
    engine::Node* team_point = roadSceneData->center_points ? roadSceneData->center_points->Find("TeamPoint") : nullptr;
    bool all_there = true;
    const auto& slots = roadSceneData->team_slots;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        TeamMember* member = slots[i];
        if (!member || !member->IsActiveState()) continue;
        // Child i of TeamPoint is the place of slot i, so both must keep the same order.
        engine::Node* point = team_point ? team_point->Child(static_cast<int>(i)) : nullptr;
        if (!point) continue;
        const engine::Vec3 d = member->GetNode()->Position() - point->Position();
        // Compares squared ground distance with 0.5 squared and ignores height: an offset of (0.3,
        // 0.3) gives 0.18 and has arrived, (0.4, 0.4) gives 0.32 and has not.
        if (d.x * d.x + d.z * d.z > 0.25f) all_there = false;
    }
    // Waits for the camera as well as the team. Empty slots and inactive members were skipped
    // above, so they cannot hold up the win.
    if (a >= 1.0f && all_there) stateMachine.SetState(STATE::BOSS_BATTLE_WIN);
}

void RoadScene::Update_BOSS_BATTLE_WIN() {
    if (!roadSceneData) return;
    const int cnt = stateMachine.CurrentCounter();
    Enemy* boss = roadSceneData->enemy_boss;
    auto* boss_ai = boss ? dynamic_cast<EnemyAI_Boss*>(boss->enemyAI.get()) : nullptr;
    const engine::Vec3 end = boss_ai && boss_ai->end_center ? boss_ai->end_center->Position() : engine::Vec3(0.0f);
    if (cnt == 0) {
        roadSceneData->ForEachTeamMember([end](TeamMember* member) {
            if (member->IsTakeAway()) return true;
            member->win_look_pos = end;
            member->SetStateWin();
            return true;
        });
        if (effect2D)
            effect2D->Show_COMPLETE(Guarded([](RoadScene& stage) {
                // The map advances before INIT is set, so that the build reads the next sheet.
                if (stage.roadSceneBuilder) stage.roadSceneBuilder->NextMap();
                stage.stateMachine.SetState(STATE::INIT);
            }));
        // Makes the test below true in this same step; adding 10 each time then gives effects at
        // steps 0, 10, 20 and so on.
        wineff_next_cnt = 0;
    }
    if (cnt == wineff_next_cnt) {
        const float u = engine::Random::Range(-1.0f, 1.0f);
        const float v = engine::Random::Range(-1.0f, 1.0f);
        // Scattered up to 1 unit in x and z around the boss's end point, and raised by 0.5.
        if (Effect3D* effect3D = GetEffect3D()) effect3D->AddMeet1(end.x + u, end.y + 0.5f, end.z + v);
        wineff_next_cnt += 10;
    }
}

void RoadScene::Update_BOSS_BATTLE_LOSE() {
    // As after a failed run, the same map is built again once the banner ends, but here the
    // members are not updated meanwhile.
    if (stateMachine.CurrentCounter() == 0 && effect2D)
        effect2D->Show_FAILED(Guarded([](RoadScene& stage) { stage.stateMachine.SetState(STATE::INIT); }));
}
