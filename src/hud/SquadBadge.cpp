#include "hud/SquadBadge.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "actors/TeamMember.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "feedback/StageEventWatcher.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneData.h"

namespace hud {
namespace {

const engine::ColorRGBA kRed{0.92f, 0.1f, 0.12f, 1.0f};

// Ages a timer that runs `length` seconds; negative: not running, as it is again at its end.
void Age(float& t, float dt, float length) {
    if (t < 0) return;
    t += dt;
    if (t >= length) t = -1.0f;
}

}  // namespace

// Only the base is copied. The other members take their defaults, so the copy finds its own sign
// instead of holding raw pointers into the original's.
SquadBadge::SquadBadge(const SquadBadge& other) : Cloneable(other) {}

RoadScene* SquadBadge::Stage() {
    // The walk up the parents is repeated only when the cached handle yields nothing.
    if (RoadScene* stage = stage_.Get()) return stage;
    for (engine::Node* n = GetNode()->Parent(); n; n = n->Parent())
        if (auto* stage = n->GetComponent<RoadScene>()) {
            stage_ = engine::Handle<RoadScene>(stage);
            return stage;
        }
    return nullptr;
}

int SquadBadge::CountFighters(const RoadScene& stage) {
    if (!stage.roadSceneData) return 0;
    int count = 0;
    for (const TeamMember* m : stage.roadSceneData->team_members)
        if (m->IsActiveState() && !m->IsTakeAway()) ++count;
    return count;
}

float SquadBadge::BounceScale(float t) {
    if (t < 0 || t >= kBounceTime) return 1.0f;
    const float u = t / kBounceTime;
    // A half sine that leans towards the start and comes back to 1 at the end. Half way, t = 0.15,
    // u is 0.5 and the scale is 1 + 0.35 * 1 * 0.8 = 1.28.
    return 1.0f + kBounceGrowth * std::sin(3.14159265f * u) * (1.0f - 0.4f * u);
}

float SquadBadge::RedShare(float t) {
    if (t < 0 || t >= kRedTime) return 0.0f;
    // Red at once, holding a third of the time, then easing back.
    const float u = t / kRedTime;
    // At t = 0.25, u is 0.5 and the share is 1 - 0.17 / 0.67, about 0.75.
    return u < 0.33f ? 1.0f : 1.0f - (u - 0.33f) / 0.67f;
}

bool SquadBadge::BindSign() {
    if (sign_.Get()) return true;
    engine::Node* sign = GetNode()->Find("sign");
    if (!sign) return false;
    sign_ = engine::Handle<engine::Node>(sign);
    sign_local_ = sign->LocalPosition();
    engine::Node* text = sign->Find("TextMesh");
    text_ = text ? text->GetComponent<engine::TextMesh3D>() : nullptr;
    engine::Node* rim = sign->Find("TextMesh/rim");
    if (!rim) rim = sign->Find("TextMesh/disc");
    rim_ = rim ? rim->GetComponent<engine::MeshRenderer>() : nullptr;
    if (rim_) rim_color_ = rim_->TintColor();
    engine::Node* plus = sign->Find("plus");
    plus_ = engine::Handle<engine::Node>(plus);
    if (plus) {
        plus_text_ = plus->GetComponent<engine::TextMesh3D>();
        plus_position_ = plus->LocalPosition();
        plus->SetActive(false);
    }
    return true;
}

void SquadBadge::ReadEvents() {
    const StageEventWatcher* watcher = GetScene() ? StageEventWatcher::Find(*GetScene(), watcher_) : nullptr;
    if (!watcher) return;
    if (!b_cursor_set_) {
        cursor_ = watcher->Log().End();
        b_cursor_set_ = true;
    }
    watcher->Log().Read(cursor_, [this](const StageEvent& e) {
        if (e.kind == StageEventKind::ALLY_JOIN) {
            bounce_t_ = 0.0f;
            // Joins in quick succession count up on the same rising "+N".
            plus_count_ = plus_t_ >= 0 && plus_t_ < kPlusTime * 0.5f ? plus_count_ + 1 : 1;
            plus_t_ = 0.0f;
            if (plus_text_) {
                char label[16];
                std::snprintf(label, sizeof(label), "+%d", plus_count_);
                plus_text_->SetText(label);
            }
        } else if (e.kind == StageEventKind::MEMBER_SEIZED) {
            red_t_ = 0.0f;
            bounce_t_ = 0.0f;
        }
    });
}

void SquadBadge::PlayEffects(float dt) {
    engine::Node* sign = sign_.Get();
    Age(bounce_t_, dt, kBounceTime);
    sign->SetLocalScale(engine::Vec3(BounceScale(bounce_t_)));

    Age(red_t_, dt, kRedTime);
    if (rim_) {
        const float r = RedShare(red_t_);
        const engine::ColorRGBA& d = rim_color_;
        rim_->SetTintColor(engine::ColorRGBA(d.r + (kRed.r - d.r) * r, d.g + (kRed.g - d.g) * r,
                                              d.b + (kRed.b - d.b) * r, d.a));
    }

    if (engine::Node* plus = plus_.Get()) {
        Age(plus_t_, dt, kPlusTime);
        const bool b_plus = plus_t_ >= 0;
        if (plus->ActiveSelf() != b_plus) plus->SetActive(b_plus);
        if (b_plus) {
            const float u = plus_t_ / kPlusTime;
            plus->SetLocalPosition(plus_position_ + engine::Vec3(0, kPlusRise * (1.0f - (1.0f - u) * (1.0f - u)), 0));
            if (plus_text_) {
                engine::ColorRGBA c = plus_text_->TintColor();
                c.a = u < 0.5f ? 1.0f : 1.0f - (u - 0.5f) * 2.0f;
                plus_text_->SetTintColor(c);
            }
        }
    }
}

void SquadBadge::PlaceOverTeam(const RoadScene& stage, bool b_battle) {
    engine::Node* node = GetNode();
    if (!b_battle) {
        if (node->LocalPosition() != engine::Vec3(0.0f)) node->SetLocalPosition(engine::Vec3(0.0f));
        return;
    }
    // In the battle the team stands in a ring before the boss, away from its formation
    // points' centre: the badge floats over the fighters' middle instead.
    engine::Vec3 sum(0.0f);
    int n = 0;
    if (stage.roadSceneData)
        for (const TeamMember* m : stage.roadSceneData->team_members)
            if (m->IsActiveState() && !m->IsTakeAway()) {
                sum += m->GetNode()->Position();
                ++n;
            }
    if (n == 0) return;
    const engine::Vec3 middle = sum / static_cast<float>(n);
    // The sign stands kBattleRise above the badge's node, whose parent may be turned. From the
    // place it was built at: the sign layout moves the sign itself, which must not move the badge.
    node->SetPosition(middle + engine::Vec3(0, kBattleRise, 0) - (node->Parent()->Rotation() * sign_local_));
}

void SquadBadge::LateUpdate() {
    RoadScene* stage = Stage();
    if (!BindSign()) return;
    ReadEvents();
    engine::Node* sign = sign_.Get();
    if (!stage) return;
    const auto state = static_cast<RoadScene::STATE>(stage->stateMachine.CurrentState());
    // On the road and through the boss battle (the count is what the battle is about); the
    // banners that end a stage have the screen to themselves.
    const bool b_show = state == RoadScene::STATE::RUN || state == RoadScene::STATE::BOSS_BATTLE_START ||
                        state == RoadScene::STATE::BOSS_BATTLE;
    if (sign->ActiveSelf() != b_show) sign->SetActive(b_show);
    if (!b_show) {
        bounce_t_ = plus_t_ = red_t_ = -1.0f;
        return;
    }
    PlaceOverTeam(*stage, state != RoadScene::STATE::RUN);
    PlayEffects(engine::Time::FrameDelta());
    const int count = CountFighters(*stage);
    if (count == shown_count_) return;
    shown_count_ = count;
    if (text_) text_->SetText(std::to_string(count));
}

}  // namespace hud
