#include "actors/EnemyAI.h"

#include <glm/gtc/quaternion.hpp>

#include "actors/Enemy.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Node.h"

namespace {
constexpr float LOOK_LERP_RATE = 0.2f;
}

engine::Animator* EnemyAI::GetModelAnim() const {
    if (!enemy) return nullptr;
    engine::Node* srt = enemy->GetNode()->Find("srt");
    if (!srt || srt->ChildCount() == 0) return nullptr;
    return srt->Child(0)->GetComponent<engine::Animator>();
}

void EnemyAI::SetAnim(ANIM value) {
    if (engine::Animator* anim = GetModelAnim()) anim->SetInteger("state", static_cast<int>(value));
}

void EnemyAI::LookLerp(const engine::Vec3& pos_look) {
    engine::Node* node = enemy->GetNode();
    const engine::Quat r0 = node->LocalRotation();
    node->LookAt(pos_look, engine::Vec3(0, 1, 0));
    engine::Quat r1 = node->LocalRotation();
    // Same hemisphere as r0, so the blend takes the short way round.
    if (glm::dot(r0, r1) < 0.0f) r1 = -r1;
    const engine::Quat q = r0 * (1.0f - LOOK_LERP_RATE) + r1 * LOOK_LERP_RATE;
    node->SetLocalRotation(glm::normalize(q));
}
