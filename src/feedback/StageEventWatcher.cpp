/*
 * Finds stage events by comparing the running stage with what was seen of it one fixed step
 * earlier. FixedUpdate counts the step, then runs the watchers in order; they compare, push
 * entries through Emit and store the new values for the next step. The phase is watched before the
 * actors, because the others read phase_ to decide what a change means. Actors are remembered by
 * their place in the stage's lists, with a handle that tells whether the same actor still stands
 * there.
 */
#include "feedback/StageEventWatcher.h"

#include <string>

#include "actors/Enemy.h"
#include "actors/EnemyAI_Boss.h"
#include "actors/EnemyAI_Default.h"
#include "actors/Spear.h"
#include "actors/TeamMember.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiButton.h"
#include "feedback/GrowTo.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneData.h"
#include "startup/ScenePaths.h"

namespace {

using STAGE = RoadScene::STATE;
using MEMBER = TeamMember::STATE;

// The order is the index a BANNER event carries, and the paths start at the stage's root node.
const char* const kBannerPaths[3] = {"Effect2D/Canvas/Area/READY_START", "Effect2D/Canvas/Area/FAILED",
                                     "Effect2D/Canvas/Area/COMPLETE"};
// A carrying enemy counts as gone with its member this long after the grab (0.75 s).
constexpr std::int32_t kCarryOffSteps = 45;

// Separates a boss's bite from an ordinary seizure, and a real loss of boss hit points from a
// change outside the battle.
bool IsBossPhase(std::int32_t phase) {
    const auto s = static_cast<STAGE>(phase);
    return s == STAGE::BOSS_BATTLE_START || s == STAGE::BOSS_BATTLE || s == STAGE::BOSS_BATTLE_WIN_PRE ||
           s == STAGE::BOSS_BATTLE_WIN || s == STAGE::BOSS_BATTLE_LOSE;
}

}  // namespace

// The click total is shared by all buttons and may already have grown, so counting starts from its
// present value and earlier clicks are not logged.
StageEventWatcher::StageEventWatcher() : clicks_(engine::UiButton::TotalClicks()) {
    members_.reserve(256);
    enemies_.reserve(1024);
    spears_.reserve(2048);
}

// Takes nothing from the source: log, step count and remembered actors all start empty.
StageEventWatcher::StageEventWatcher(const StageEventWatcher&) : StageEventWatcher() {}

StageEventWatcher* StageEventWatcher::Find(const engine::Scene& scene) {
    engine::Node* game = scene.Find(scene_path::kGame);
    return game ? game->GetComponent<StageEventWatcher>() : nullptr;
}

const StageEventWatcher* StageEventWatcher::Find(const engine::Scene& scene,
                                                 engine::Handle<const StageEventWatcher>& cache) {
    if (const StageEventWatcher* watcher = cache.Get()) return watcher;
    const StageEventWatcher* watcher = Find(scene);
    // A failed lookup stores an empty handle, so the next call searches again.
    cache = engine::Handle<const StageEventWatcher>(watcher);
    return watcher;
}

RoadScene* StageEventWatcher::Stage() {
    if (RoadScene* stage = stage_.Get()) return stage;
    engine::Node* root = GetNode()->Find(scene_path::kStageRootName);
    RoadScene* stage = root ? root->GetComponent<RoadScene>() : nullptr;
    if (stage) {
        stage_ = engine::Handle<RoadScene>(stage);
        // The banners belong to the stage's root, so they are looked up together with it. When the
        // stage's handle dies, the next stage found replaces all three; a banner that is not found
        // counts as not shown.
        for (int i = 0; i < 3; ++i) banners_[i] = engine::Handle<engine::Node>(root->Find(kBannerPaths[i]));
    }
    return stage;
}

void StageEventWatcher::Emit(StageEventKind kind, std::int32_t index, std::int32_t value,
                             const engine::Vec3& position) {
    StageEvent e;
    e.kind = kind;
    e.index = index;
    e.value = value;
    e.position = position;
    e.step = step_;
    log_.Push(e);
}

void StageEventWatcher::FixedUpdate() {
    ++step_;
    // Comes before the stage is looked up, so clicks are logged in a scene without a stage too.
    WatchClicks();
    RoadScene* stage = Stage();
    if (!stage) return;
    // Kept because WatchPhase overwrites phase_, and the step in which the phase turns to START
    // can be told only by comparing the two.
    const std::int32_t phase_before = phase_;
    WatchPhase(*stage);
    // A new stage rebuilds its lists: note them without reporting what a rebuild looks like.
    const bool b_report = phase_before == phase_ || static_cast<STAGE>(phase_) != STAGE::START;
    const RoadSceneData* data = stage->roadSceneData.Get();
    if (data) {
        WatchMembers(*data, b_report);
        WatchEnemies(*data, b_report);
        WatchSpears(*data, b_report);
    }
    // Called without data as well: the boss's state then falls back to -1 instead of keeping an
    // old one.
    WatchBoss(*stage, data, b_report);
    WatchBanners(true);
}

void StageEventWatcher::WatchClicks() {
    const std::uint64_t clicks = engine::UiButton::TotalClicks();
    // Two clicks since the last step give two events, not one.
    for (; clicks_ < clicks; ++clicks_) Emit(StageEventKind::BUTTON_CLICK, -1, 0, engine::Vec3(0.0f));
}

void StageEventWatcher::WatchPhase(RoadScene& stage) {
    const std::int32_t phase = stage.stateMachine.CurrentState();
    if (phase == phase_) return;
    phase_ = phase;
    // The phase goes into the log ahead of its cue, so a reader changes or stops the music before
    // it plays the screech or the outcome.
    Emit(StageEventKind::PHASE, -1, phase, engine::Vec3(0.0f));
    switch (static_cast<STAGE>(phase)) {
        case STAGE::BOSS_BATTLE_START: Emit(StageEventKind::BOSS_SCREECH, -1, 0, engine::Vec3(0.0f)); break;
        case STAGE::BOSS_BATTLE_WIN: Emit(StageEventKind::WIN, -1, 0, engine::Vec3(0.0f)); break;
        case STAGE::FAIL:
        case STAGE::BOSS_BATTLE_LOSE: Emit(StageEventKind::FAILURE, -1, 0, engine::Vec3(0.0f)); break;
        default: break;
    }
}

void StageEventWatcher::WatchMembers(const RoadSceneData& data, bool b_report) {
    const auto& list = data.team_members;
    GrowTo(members_, list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const TeamMember* m = list[i];
        MemberSeen& seen = members_[i];
        // If another member has taken this place, the remembered state belongs to someone else.
        // The newcomer is then only noted, and its changes count from the next step.
        const bool b_same = seen.member.Names(*m);
        const std::int32_t state = m->stateMachine.CurrentState();
        if (b_same && seen.state != state && b_report) {
            const auto from = static_cast<MEMBER>(seen.state);
            const auto to = static_cast<MEMBER>(state);
            const auto index = static_cast<std::int32_t>(i);
            // Both states must match: a member that reaches HOLD_OUT from anywhere but HOLD has
            // not just joined.
            if (from == MEMBER::HOLD && to == MEMBER::HOLD_OUT)
                Emit(StageEventKind::ALLY_JOIN, index, 0, m->GetNode()->Position());
            if (to == MEMBER::TAKE_AWAY)
                Emit(IsBossPhase(phase_) ? StageEventKind::BOSS_BITE : StageEventKind::MEMBER_SEIZED, index, 0,
                     m->GetNode()->Position());
        }
        if (!b_same) seen.member = engine::Handle<const TeamMember>(m);
        seen.state = state;
    }
}

void StageEventWatcher::WatchEnemies(const RoadSceneData& data, bool b_report) {
    const auto& list = data.enemies;
    GrowTo(enemies_, list.size());
    // Every enemy, every step: the lists' ends held here, where no store of the loop moves them.
    const Enemy* const* enemies = list.data();
    EnemySeen* seen_list = enemies_.data();
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Enemy* e = enemies[i];
        EnemySeen& seen = seen_list[i];
        const bool b_new = !seen.enemy.Names(*e);
        if (b_new) seen = EnemySeen{engine::Handle<const Enemy>(e), nullptr, nullptr, 0, -1, -1};
        // The cast is repeated only when the enemy's AI object changes, not in each step. An AI of
        // another type leaves seen.ai null and the state at -1.
        if (seen.ai_owned != e->enemyAI.get()) {
            seen.ai_owned = e->enemyAI.get();
            seen.ai = dynamic_cast<const EnemyAI_Default*>(seen.ai_owned);
        }
        const std::int32_t ai_state = seen.ai ? static_cast<std::int32_t>(seen.ai->GetState()) : -1;
        // Takes the present values as the starting point, so a new enemy or a rebuilt list logs
        // neither a hit nor a grab.
        if (b_new || !b_report) {
            seen.hit_point = e->hit_point;
            seen.ai_state = ai_state;
            seen.carry_steps = -1;
            continue;
        }
        // Nothing changed and no carry to count: what follows would leave all as it is.
        if (e->hit_point == seen.hit_point && ai_state == seen.ai_state && seen.carry_steps < 0) continue;
        const auto index = static_cast<std::int32_t>(i);
        // Hits within one step merge: from 3 points to 0 gives one SPEAR_HIT with value 0, then
        // one ENEMY_FALL at the same position.
        if (e->hit_point < seen.hit_point) {
            const engine::Vec3 p = e->GetNode()->Position();
            Emit(StageEventKind::SPEAR_HIT, index, e->hit_point, p);
            if (e->hit_point <= 0) Emit(StageEventKind::ENEMY_FALL, index, 0, p);
        }
        // The count is set to 0 here and raised below in the same step. A grab first seen in step
        // 100 is therefore reported in step 144, its 45th. The test for equality makes that happen
        // once, although the count runs on until the state is left.
        if (ai_state != seen.ai_state && ai_state == static_cast<std::int32_t>(EnemyAI_Default::STATE::STEEL))
            seen.carry_steps = 0;
        if (seen.carry_steps >= 0 && ++seen.carry_steps == kCarryOffSteps)
            Emit(StageEventKind::MEMBER_CARRIED_OFF, index, 0, e->GetNode()->Position());
        if (ai_state != static_cast<std::int32_t>(EnemyAI_Default::STATE::STEEL)) seen.carry_steps = -1;
        seen.hit_point = e->hit_point;
        seen.ai_state = ai_state;
    }
}

void StageEventWatcher::WatchSpears(const RoadSceneData& data, bool b_report) {
    const auto& list = data.weapons;
    GrowTo(spears_, list.size());
    // Every spear, every step: the lists' ends held here, where no store of the loop moves them.
    const Spear* const* spears = list.data();
    SpearSeen* seen_list = spears_.data();
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Spear* s = spears[i];
        SpearSeen& seen = seen_list[i];
        const bool b_same = seen.spear.Names(*s);
        // A spear counts as flying only with a move time of 0 or more and an active node, so one
        // that is switched off in flight has landed as far as this is concerned.
        const bool b_flying = s->move_t >= 0 && s->GetNode()->ActiveSelf();
        if (b_same && b_flying == seen.b_flying) continue;   // the same spear, as it was
        if (b_same && b_flying && !seen.b_flying && b_report)
            Emit(StageEventKind::THROW, static_cast<std::int32_t>(i), 0, s->GetNode()->Position());
        // A spear new to this place is noted as it is; if it already flies, that is not taken for
        // a throw.
        if (!b_same) seen.spear = engine::Handle<const Spear>(s);
        seen.b_flying = b_flying;
    }
}

void StageEventWatcher::WatchBoss(const RoadScene& stage, const RoadSceneData* data, bool b_report) {
    const Enemy* boss = data ? data->enemy_boss : nullptr;
    const auto* ai = boss ? dynamic_cast<const EnemyAI_Boss*>(boss->enemyAI.get()) : nullptr;
    const std::int32_t state = ai ? static_cast<std::int32_t>(ai->GetState()) : -1;
    if (b_report && boss) {
        // Compares the stage's own number, so all damage of one step is one event: 500 to 480 logs
        // the value 480.
        if (IsBossPhase(phase_) && stage.boss_hp < boss_hp_)
            Emit(StageEventKind::BOSS_HIT, -1, stage.boss_hp, boss->GetNode()->Position());
        if (state != boss_state_ && state == static_cast<std::int32_t>(EnemyAI_Boss::STATE::DEATH))
            Emit(StageEventKind::BOSS_FALL, -1, 0, boss->GetNode()->Position());
    }
    // Stored even when nothing is reported and outside the battle, so that the first comparison in
    // the battle starts from a current number.
    boss_state_ = state;
    boss_hp_ = stage.boss_hp;
}

void StageEventWatcher::WatchBanners(bool b_report) {
    for (int i = 0; i < 3; ++i) {
        const engine::Node* banner = banners_[i].Get();
        // A banner under an inactive parent is not shown. The event marks the step it appears; it
        // must disappear before it can be logged again.
        const bool b_shown = banner && banner->ActiveInHierarchy();
        if (b_shown && !banner_shown_[i] && b_report) Emit(StageEventKind::BANNER, i, 0, engine::Vec3(0.0f));
        banner_shown_[i] = b_shown;
    }
}
