#pragma once
// Watches the running stage after every logic step and logs what changed as stage events:
// throws, hits, falls, joins, seizures, the boss's moments, the outcome, banners and button
// clicks. It only reads: no state machine, timing, order or number of the game depends on it,
// and it draws no random numbers. Sits on the scene root "Game" after the stage, so its fixed
// step runs after the stage's in the same step. No allocation per step (the lists it keeps
// are reserved for far more actors than a stage holds and grow only if one ever does).
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "feedback/StageEventLog.h"

class RoadScene;
class RoadSceneData;
class TeamMember;
class Enemy;
class EnemyAI;
class EnemyAI_Default;
class Spear;
namespace engine {
class Scene;
}

class StageEventWatcher : public engine::Cloneable<StageEventWatcher> {
public:
    StageEventWatcher();
    StageEventWatcher(const StageEventWatcher& other);   // a copy starts watching afresh

    // The watcher of a game scene ("Game"), or null.
    static StageEventWatcher* Find(const engine::Scene& scene);
    // The same through `cache`, looked up only while the cache holds no live watcher (readers
    // that ask every frame or step keep one).
    static const StageEventWatcher* Find(const engine::Scene& scene, engine::Handle<const StageEventWatcher>& cache);

    const StageEventLog& Log() const { return log_; }
    // Logs an event no stage made (a scene that plays cues by itself: the sound check).
    void Report(const StageEvent& event) { log_.Push(event); }
    void FixedUpdate() override;

private:
    // What was seen of an actor is remembered by handle: an actor destroyed and another made
    // at its address is a new one, never the old one seen again.
    struct MemberSeen {
        engine::Handle<const TeamMember> member;
        std::int32_t state = -1;
    };
    struct EnemySeen {
        engine::Handle<const Enemy> enemy;
        // Its AI as last looked up, read only while it is still the seen enemy's own AI.
        const EnemyAI* ai_owned = nullptr;
        const EnemyAI_Default* ai = nullptr;
        std::int32_t hit_point = 0;
        std::int32_t ai_state = -1;
        std::int32_t carry_steps = -1;   // steps since it grabbed a member, -1 when not carrying
    };
    struct SpearSeen {
        engine::Handle<const Spear> spear;
        bool b_flying = false;
    };

    RoadScene* Stage();
    void Emit(StageEventKind kind, std::int32_t index, std::int32_t value, const engine::Vec3& position);
    void WatchPhase(RoadScene& stage);
    void WatchMembers(const RoadSceneData& data, bool b_report);
    void WatchEnemies(const RoadSceneData& data, bool b_report);
    void WatchSpears(const RoadSceneData& data, bool b_report);
    void WatchBoss(const RoadScene& stage, const RoadSceneData* data, bool b_report);
    void WatchBanners(bool b_report);
    void WatchClicks();

    StageEventLog log_;
    engine::Handle<RoadScene> stage_;
    engine::Handle<engine::Node> banners_[3];
    bool banner_shown_[3] = {false, false, false};
    std::int32_t phase_ = -1;
    std::int32_t boss_state_ = -1;
    std::int32_t boss_hp_ = 0;
    std::uint64_t clicks_ = 0;
    std::uint64_t step_ = 0;
    std::vector<MemberSeen> members_;
    std::vector<EnemySeen> enemies_;
    std::vector<SpearSeen> spears_;
};
