/*
 * Keeps an enemy's hit points, its number display, its ground height and the near/far switch, and
 * leaves decisions to the behaviour it owns. UpdateOne settles b_far first; while that is set,
 * neither the behaviour's update nor its CheckAction runs. The collider relays report hits to
 * OnHit, which asks the behaviour before taking a point. InitParam has to come first, since it
 * links the behaviour back to the enemy and installs the relays.
 */
#include "actors/Enemy.h"

#include <charconv>

#include "actors/EnemyAI.h"
#include "actors/MemberBox.h"
#include "core/ColliderCallback.h"
#include "core/NodeChecker.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/Node.h"
#include "stage/RoadSceneUtil.h"

namespace {
constexpr std::int32_t HIT_POINT_SHOW_STEPS = 15;   // the "0" stays up this long after the last hit
}

Enemy::Enemy() = default;

Enemy::Enemy(const Enemy& other)
    : engine::Cloneable<Enemy>(other),
      hit_point(other.hit_point),
      hit_point_cnt(other.hit_point_cnt),
      debug_text(other.debug_text),
      point_distance(other.point_distance) {}

Enemy::~Enemy() = default;

engine::Node* Enemy::Srt() {
    if (!srt) srt = GetNode()->Find("srt");
    return srt;
}

engine::TextMesh3D* Enemy::NumberText() {
    if (!number_node) number_node = GetNode()->Find("number/TextMesh");
    return number_node ? number_node->GetComponent<engine::TextMesh3D>() : nullptr;
}

void Enemy::InitParam() {
    if (enemyAI) {
        // The back pointer goes in first because a behaviour's own InitParam may already walk the
        // enemy's node.
        enemyAI->enemy = this;
        enemyAI->InitParam();
    }
    if (engine::Node* collision = GetNode()->Find("collision")) {
        NodeChecker::run_children(collision, [this](engine::Node* child) {
            if (auto* relay = child->GetComponent<ColliderCallback>())
                relay->SetCallback([this](const std::string& cmd) { return OnHit(cmd); });
            return true;
        });
    }
    WriteHitPoint();
}

void Enemy::UpdateOne() {
    if (const engine::Camera* cam = engine::Camera::Main(Context())) {
        const float d = glm::distance(GetNode()->Position(), cam->GetNode()->Position());
        // At exactly far_limit neither branch fires, so the model stays as it was.
        if (b_far && d < far_limit) {
            b_far = false;
            if (engine::Node* s = Srt()) s->SetActive(true);
        } else if (!b_far && d > far_limit) {
            b_far = true;
            if (engine::Node* s = Srt()) s->SetActive(false);
        }
    }
    if (!b_far && enemyAI) enemyAI->UpdateOne();

    if (hit_point_cnt > 0) {
        --hit_point_cnt;
        if (hit_point_cnt == 0) {
            // Called only to fill number_node; hiding needs the node, not the text component.
            NumberText();
            if (number_node) number_node->SetActive(false);
        }
    }
}

void Enemy::CheckAction(const std::vector<TeamMember*>& team_members, const MemberBox& member_box) {
    if (b_far || !enemyAI) return;
    enemyAI->CheckAction(team_members, member_box);
}

void Enemy::CheckAction(const std::vector<TeamMember*>& team_members) {
    CheckAction(team_members, MemberBox(team_members));
}

// Returns false when the hit does not count: no points left, no behaviour, or a state that takes
// no damage. From 4 points the fourth counted hit reaches 0, and the 15th UpdateOne after it hides
// the number.
bool Enemy::OnHit(const std::string& /*cmd*/) {
    if (hit_point <= 0 || !enemyAI || !enemyAI->IsEnableDamage()) return false;
    --hit_point;
    WriteHitPoint();
    enemyAI->OnHitSpear();
    if (hit_point <= 0) hit_point_cnt = HIT_POINT_SHOW_STEPS;
    return true;
}

void Enemy::WriteHitPoint() {
    engine::TextMesh3D* text = NumberText();
    if (!text) return;
    char buf[16];
    const auto res = std::to_chars(buf, buf + sizeof(buf), hit_point);
    // to_chars writes no terminator, so the length comes from its end pointer.
    text->SetText(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
}

void Enemy::UpdateHeight(float offset_y) {
    engine::Node* node = GetNode();
    const engine::Vec3 p = RoadSceneUtil::CalcGroundPos(*node->GetScene(), node->Position());
    node->SetPosition(engine::Vec3(p.x, p.y + offset_y, p.z));
}
