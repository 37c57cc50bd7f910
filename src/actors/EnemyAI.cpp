/*
 * Gives the concrete behaviours a way to the model's animator and a gradual turn of the enemy's
 * node.
 */
#include "actors/EnemyAI.h"

#include <glm/gtc/quaternion.hpp>

#include "actors/Enemy.h"
#include "engine/anim/Animator.h"
#include "engine/math/RotationBlend.h"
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
    // LookAt makes the whole turn at once, so r0 has to be read before it; the blend then goes
    // back to a fifth of the way.
    node->LookAt(pos_look, engine::Vec3(0, 1, 0));
    node->SetLocalRotation(engine::BlendRotation(r0, node->LocalRotation(), LOOK_LERP_RATE));
}
