/*
 * Each frame, LateUpdate compares the stage's spears and models with what was noted the frame
 * before, plays the new stage events, places the boss's look-alikes and last moves the effects'
 * clocks on. The order matters: WatchSpears fills stopped_ with the spears that have just ended
 * their flight, and ShowEvent draws on that list when an event reports a hit. The seen lists,
 * cursor_ and phase_ carry the state from one frame to the next. When the stage enters INIT or
 * START, running effects are dropped and models are noted without a fade.
 */
#include "feedback/VisualFeedback.h"

#include <glm/geometric.hpp>

#include "actors/Enemy.h"
#include "actors/Spear.h"
#include "actors/TeamMember.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "feedback/FeedbackStyle.h"
#include "feedback/GrowTo.h"
#include "feedback/ModelWalk.h"
#include "feedback/StageEventWatcher.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneData.h"
#include "startup/ScenePaths.h"

namespace {

using STAGE = RoadScene::STATE;

// The result may be null, so callers test it before use; the actor itself must not be null.
engine::Node* Srt(const engine::Node* actor) { return actor->Find("srt"); }

// The model below "srt" (its first child): what flashes, without the shadow beside it.
engine::Node* Model(engine::Node* srt) { return srt && srt->ChildCount() > 0 ? srt->Child(0) : nullptr; }

// Where a burst for this enemy goes: its weak point at chest height, or a little above its feet.
engine::Vec3 Chest(const engine::Node* enemy) {
    // The name is looked up exactly as spelled here. Without such a node the burst goes 1.4 above
    // the enemy's own position, whatever the enemy's scale.
    if (const engine::Node* p = enemy->Find("week_point")) return p->Position();
    return enemy->Position() + engine::Vec3(0, 1.4f, 0);
}

}  // namespace

// Room set aside so that the lists need not reallocate during play until they pass these sizes.
// stopped_ gets at most one entry per weapon in a frame, hence the same size as spears_.
VisualFeedback::VisualFeedback() {
    enemies_.reserve(1024);
    members_.reserve(256);
    spears_.reserve(2048);
    stopped_.reserve(2048);
}

// Nothing is taken from the other object: with b_bound_ false, the copy's first LateUpdate
// searches around its own node and sets its own log cursor.
VisualFeedback::VisualFeedback(const VisualFeedback&) : VisualFeedback() {}

// Tried again every frame until the stage is found; nothing is changed before that. After that the
// search is not repeated, and the result only tells whether the stage still exists.
bool VisualFeedback::Bind() {
    if (b_bound_) return stage_.Get() != nullptr;
    const engine::Node* parent = GetNode()->Parent();
    engine::Node* root = parent ? parent->Find(scene_path::kStageRootName) : nullptr;
    RoadScene* stage = root ? root->GetComponent<RoadScene>() : nullptr;
    if (!stage) return false;
    stage_ = engine::Handle<RoadScene>(stage);
    bursts_.Bind(GetNode()->Find("Bursts"));
    stuck_.Bind(GetNode()->Find("StuckSpears"));
    stand_in_ = engine::Handle<engine::Node>(GetNode()->Find("BossStandIn"));
    if (engine::Node* s = stand_in_.Get()) s->SetActive(false);
    fall_ = engine::Handle<engine::Node>(GetNode()->Find("BossFall"));
    if (engine::Node* f = fall_.Get()) f->SetActive(false);
    // Reading starts at the log's end, so events logged before the binding are not played.
    if (const StageEventWatcher* watcher = StageEventWatcher::Find(*GetScene(), watcher_)) cursor_ = watcher->Log().End();
    b_bound_ = true;
    return true;
}

// The seen lists stay, since WatchModels tells a replaced actor by its pointer. The boss's hidden
// model is not handled here either; LateUpdate restores it with ShowBossFall(false).
void VisualFeedback::ClearAll() {
    flashes_.Clear();
    bursts_.Clear();
    stuck_.Clear();
    fades_.Clear();
    shake_.Clear();
    start_view_.Clear();
    boss_land_t_ = -1.0f;
}

void VisualFeedback::LateUpdate() {
    if (!Bind()) return;
    RoadScene* stage = stage_.Get();
    const float dt = engine::Time::FrameDelta();
    const std::int32_t phase = stage->stateMachine.CurrentState();
    // True only on the frame the phase changes to INIT or START, so going from INIT to START
    // clears twice, and staying in either does not clear again.
    const bool b_rebuilt = phase != phase_ && (static_cast<STAGE>(phase) == STAGE::INIT ||
                                                static_cast<STAGE>(phase) == STAGE::START);
    if (b_rebuilt) {
        ClearAll();   // the actors the effects followed are gone
        ShowBossFall(*stage, false);
    }
    // Set after the comparison above, which needs the old value, and before PoseBossStandIn, which
    // reads the phase from here.
    phase_ = phase;

    WatchSpears(*stage);
    if (const StageEventWatcher* watcher = StageEventWatcher::Find(*GetScene(), watcher_))
        watcher->Log().Read(cursor_, [&](const StageEvent& e) { ShowEvent(*stage, e); });
    // Emptied once the events are read: a spear's stop is offered only to hits read in the same
    // frame.
    stopped_.clear();
    // On a rebuilt frame the models' state is noted but nothing fades in; otherwise every model
    // switched on by the rebuild could start a fade.
    WatchModels(*stage, !b_rebuilt);
    PoseBossStandIn(*stage);
    PoseBossFall(*stage);
    if (const RoadSceneData* data = stage->roadSceneData.Get()) {
        // Looked up again while the handle is empty, so a camera node that appears late or is
        // replaced is still found.
        if (!camera_.Get() && data->center) camera_ = engine::Handle<engine::Node>(data->center->Find("Camera/t/r/ActiveCamera"));
        start_view_.Update(*data, camera_.Get(), static_cast<STAGE>(phase) == STAGE::START, fades_);
    }

    // The clocks run after the events, so a boss_land_t_ or since_boss_flash_ set to 0 above
    // already stands at dt when the frame ends.
    PlayBossLanding(*stage, dt);
    since_boss_flash_ += dt;
    flashes_.Update(dt);
    bursts_.Update(dt);
    stuck_.Update(dt);
    fades_.Update(dt);
    shake_.Update(dt);
}

// Finds the spears that flew last frame and do not now, and notes their indices in data->weapons.
// Reading the change from the list itself means the spears need not report it.
void VisualFeedback::WatchSpears(RoadScene& stage) {
    const RoadSceneData* data = stage.roadSceneData.Get();
    if (!data) return;
    const auto& list = data->weapons;
    GrowTo(spears_, list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Spear* s = list[i];
        SPEAR_SEEN& seen = spears_[i];
        const bool b_flying = s->move_t >= 0 && s->GetNode()->ActiveSelf();
        // The pointer test keeps a different spear that has moved into this place from being taken
        // for the old one having stopped.
        if (seen.spear == s && seen.b_flying && !b_flying) stopped_.push_back(static_cast<int>(i));
        seen.spear = s;
        seen.b_flying = b_flying;
    }
}

// Takes the stopped spear nearest to `body` and leaves a stuck copy at its pose. The distance must
// be strictly under `reach`, and a tie goes to the earlier entry. With a reach of 3.5 and
// distances 4.0, 2.8 and 2.1, the third is taken; with 4.0 alone, nothing sticks.
void VisualFeedback::StickNearest(const RoadSceneData& data, const engine::Vec3& body, engine::Node* target,
                                  float reach) {
    // An index into stopped_, not into the weapons: the entry has to be marked as used below.
    int best = -1;
    float best_d = reach;
    for (std::size_t k = 0; k < stopped_.size(); ++k) {
        const int i = stopped_[k];
        // Passes over entries already used by another hit this frame, which hold -1.
        if (i < 0 || i >= static_cast<int>(data.weapons.size())) continue;
        const float d = glm::distance(data.weapons[static_cast<std::size_t>(i)]->GetNode()->Position(), body);
        if (d < best_d) {
            best_d = d;
            best = static_cast<int>(k);
        }
    }
    if (best < 0) return;
    const engine::Node* spear = data.weapons[static_cast<std::size_t>(stopped_[static_cast<std::size_t>(best)])]->GetNode();
    stuck_.Stick(spear->Position(), spear->Rotation(), target);
    stopped_[static_cast<std::size_t>(best)] = -1;   // one stuck copy per spear
}

void VisualFeedback::ShowEvent(RoadScene& stage, const StageEvent& e) {
    const RoadSceneData* data = stage.roadSceneData.Get();
    if (!data) return;
    Enemy* enemy = nullptr;
    // An index outside the list leaves enemy null, and the enemy cases then show nothing. The boss
    // cases ignore the index and use data->enemy_boss.
    if (e.index >= 0 && e.index < static_cast<std::int32_t>(data->enemies.size()))
        enemy = data->enemies[static_cast<std::size_t>(e.index)];
    // Without a style in the scene, effects play at full glow and the view may shake.
    const FeedbackStyle* style = GetScene()->FindSubsystem<FeedbackStyle>();
    const float glow = style ? style->FlashScale() : 1.0f;
    const bool b_shake = !style || style->b_shake;
    switch (e.kind) {
        case StageEventKind::SPEAR_HIT:
            if (enemy) {
                engine::Node* node = enemy->GetNode();
                flashes_.Start(Model(Srt(node)), node->Find("number/TextMesh"), glow);
                StickNearest(*data, node->Position() + engine::Vec3(0, 1.3f, 0), node, kStickReach);
            }
            break;
        case StageEventKind::ENEMY_FALL:
            if (enemy) bursts_.Start(Chest(enemy->GetNode()), 1.0f, glow);
            break;
        case StageEventKind::BOSS_HIT:
            if (Enemy* boss = data->enemy_boss) {
                engine::Node* node = boss->GetNode();
                // Only the flash is held back; the spear below sticks on every hit that has one in
                // reach. Hits at 0, 0.2 and 0.4 seconds flash at 0 and 0.4. The clock starts at a
                // huge value, so the first hit flashes.
                if (since_boss_flash_ >= kBossFlashGap) {
                    flashes_.Start(Model(Srt(node)), nullptr, 0.55f * glow);
                    since_boss_flash_ = 0.0f;
                }
                // The boss is larger, so the search centres 3.6 above its position and reaches 3.5
                // * 1.8 = 6.3.
                StickNearest(*data, node->Position() + engine::Vec3(0, 3.6f, 0), node, kStickReach * 1.8f);
            }
            break;
        case StageEventKind::BOSS_FALL:
            if (Enemy* boss = data->enemy_boss) bursts_.Start(Chest(boss->GetNode()), 2.2f, glow);
            // Starts the clock that PlayBossLanding runs up to kBossLandTime.
            boss_land_t_ = 0.0f;
            stuck_.Clear();   // they stood in the boss's model, which the look-alike replaces
            ShowBossFall(stage, true);
            break;
        case StageEventKind::MEMBER_SEIZED:
            if (b_shake) shake_.Kick(kSeizeShake);
            break;
        case StageEventKind::BOSS_BITE:
            if (b_shake) shake_.Kick(kBiteShake);
            break;
        default: break;
    }
}

// Starts a fade when an actor's "srt" node goes from off to on between two frames. An actor seen
// for the first time, or one whose noted node no longer exists, is only recorded. With `b_report`
// false the states are still updated, so the next frame compares against current ones.
void VisualFeedback::WatchModels(RoadScene& stage, bool b_report) {
    const RoadSceneData* data = stage.roadSceneData.Get();
    if (!data) return;
    auto watch = [&](std::vector<ACTOR_SEEN>& seen_list, const void* actor, const engine::Node* node, std::size_t i) {
        ACTOR_SEEN& seen = seen_list[i];
        // The noted node counts only while the same actor holds this place; a null here sends the
        // actor through the first-time path.
        engine::Node* srt = seen.actor == actor ? seen.srt.Get() : nullptr;
        if (!srt) {
            // A new actor in this place: noted as it is, nothing to fade yet.
            seen.actor = actor;
            srt = Srt(node);
            seen.srt = engine::Handle<engine::Node>(srt);
            seen.b_on = srt && srt->ActiveSelf();
            return;
        }
        const bool b_on = srt->ActiveSelf();
        if (b_on && !seen.b_on && b_report) fades_.Start(srt, node->Find("number/TextMesh"));
        seen.b_on = b_on;
    };
    GrowTo(enemies_, data->enemies.size());
    for (std::size_t i = 0; i < data->enemies.size(); ++i)
        watch(enemies_, data->enemies[i], data->enemies[i]->GetNode(), i);
    GrowTo(members_, data->team_members.size());
    for (std::size_t i = 0; i < data->team_members.size(); ++i)
        watch(members_, data->team_members[i], data->team_members[i]->GetNode(), i);
}

// Fires once, on the frame the clock reaches 1.15 seconds, then sets it back to -1. At 1.14 with a
// dt of 0.02 it reaches 1.16 and fires. The shake needs no boss; the burst does, and its point
// goes through the srt's world matrix so that it follows the boss's position, turn and scale.
void VisualFeedback::PlayBossLanding(RoadScene& stage, float dt) {
    if (boss_land_t_ < 0) return;
    const float before = boss_land_t_;
    boss_land_t_ += dt;
    if (boss_land_t_ < kBossLandTime) return;
    boss_land_t_ = -1.0f;
    if (before >= kBossLandTime) return;
    const FeedbackStyle* style = GetScene()->FindSubsystem<FeedbackStyle>();
    if (!style || style->b_shake) shake_.Kick(kBossLandShake);
    const RoadSceneData* data = stage.roadSceneData.Get();
    const Enemy* boss = data ? data->enemy_boss : nullptr;
    const engine::Node* srt = boss ? Srt(boss->GetNode()) : nullptr;
    // Where its flank meets the ground: the side it falls to, at its middle.
    if (srt)
        bursts_.Start(engine::Vec3(srt->WorldMatrix() * engine::Vec4(-2.4f, 0.5f, 0, 1)), 1.6f,
                      style ? style->FlashScale() : 1.0f);
}

// Undoes the previous showing before it starts a new one, so hidden_model_ never loses track of a
// model whose renderers are still off. If the look-alike or the boss's model is not there, the
// boss's own model stays drawn.
void VisualFeedback::ShowBossFall(RoadScene& stage, bool b_show) {
    engine::Node* fall = fall_.Get();
    if (!fall) return;
    // The model hidden last time, drawn again (if it still exists).
    if (engine::Node* model = hidden_model_.Get())
        ForEachMeshRenderer(model, [](engine::MeshRenderer& r) { r.SetEnabled(true); });
    hidden_model_ = engine::Handle<engine::Node>();
    fall->SetActive(false);   // shown again below: its fall starts over
    if (!b_show) return;
    const RoadSceneData* data = stage.roadSceneData.Get();
    const Enemy* boss = data ? data->enemy_boss : nullptr;
    engine::Node* model = boss ? Model(Srt(boss->GetNode())) : nullptr;
    if (!model) return;
    // Only its drawing stops: its nodes and animation go on as the game has them.
    ForEachMeshRenderer(model, [](engine::MeshRenderer& r) { r.SetEnabled(false); });
    hidden_model_ = engine::Handle<engine::Node>(model);
    fall->SetActive(true);
    PoseBossFall(stage);
}

// Does nothing unless the look-alike is showing. Run every frame, so that it keeps to the boss's
// srt if that moves, turns or changes scale during the fall.
void VisualFeedback::PoseBossFall(RoadScene& stage) {
    engine::Node* fall = fall_.Get();
    if (!fall || !fall->ActiveSelf()) return;
    const RoadSceneData* data = stage.roadSceneData.Get();
    const Enemy* boss = data ? data->enemy_boss : nullptr;
    const engine::Node* srt = boss ? Srt(boss->GetNode()) : nullptr;
    if (!srt) return;
    fall->SetPosition(srt->Position());
    fall->SetRotation(srt->Rotation());
    fall->SetLocalScale(srt->LocalScale());
}

// Shows the look-alike in START and RUN while the boss's node is active but its srt is off or
// still small. At a scale of 0.6 the look-alike stands in; at 0.97 it is switched off. The scale
// is not copied, so the look-alike keeps its own size while the real model grows.
void VisualFeedback::PoseBossStandIn(RoadScene& stage) {
    engine::Node* stand_in = stand_in_.Get();
    if (!stand_in) return;
    const RoadSceneData* data = stage.roadSceneData.Get();
    const Enemy* boss = data ? data->enemy_boss : nullptr;
    const engine::Node* srt = boss ? Srt(boss->GetNode()) : nullptr;
    const auto phase = static_cast<STAGE>(phase_);
    // Until the boss's own model is on and has grown out of its appear animation.
    const bool b_show = srt && boss->GetNode()->ActiveInHierarchy() &&
                        (!srt->ActiveInHierarchy() || srt->LocalScale().x < 0.95f) &&
                        (phase == STAGE::START || phase == STAGE::RUN);
    // Switched only on a change; a boss that is gone makes b_show false and so hides it too.
    if (stand_in->ActiveSelf() != b_show) stand_in->SetActive(b_show);
    if (!b_show) return;
    stand_in->SetPosition(srt->Position());
    stand_in->SetRotation(srt->Rotation());
}
