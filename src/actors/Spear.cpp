/*
 * Flies one thrown spear from its start to its end. StartThrow stores both ends and zeroes the
 * distance flown; each UpdateFlight adds to that distance and computes the position afresh from
 * the stored ends, so no error builds up along the arc. The stretch between the old and the new
 * position is then tested for a hit. Deactivating the node at the end is also what lets the
 * thrower pick this spear again.
 */
#include "actors/Spear.h"

#include <algorithm>
#include <numbers>
#include <string>

#include <glm/geometric.hpp>

#include "core/ColliderCallback.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "stage/RoadSceneUtil.h"
#include "startup/DebugParams.h"
#include "engine/math/Trig.h"

const engine::ContextLocal<engine::Handle<DebugParams>> Spear::debugParams;

namespace {
constexpr float FLIGHT_STEP = 1.0f / 3.0f;   // per logic step: 20 units a second
constexpr float ARC_HEIGHT = 0.05f;          // peak of the arc over the throw length
const std::string HIT_COMMAND = "pc attack";
}  // namespace

void Spear::StartThrow(const engine::Vec3& spos, const engine::Vec3& epos) {
    pos_array[0] = spos;
    pos_array[1] = epos;
    engine::Node* node = GetNode();
    node->SetPosition(spos);
    node->LookAt(epos);
    move_t = 0;
}

void Spear::UpdateFlight() {
    engine::Node* node = GetNode();

    const float len = glm::distance(pos_array[0], pos_array[1]);
    move_t += DebugParams::SkipSpeed(DebugParams::Cached(debugParams.In(Context()))) * FLIGHT_STEP;
    const engine::Vec3 p1 = node->Position();
    const engine::Vec3 p2 = CalcPos(move_t, len);
    node->SetPosition(p2);
    // CheckHit runs before the length test, so the last stretch, up to the end point, is still
    // tested on the step that ends the flight.
    if (CheckHit(p1, p2) || move_t > len) node->SetActive(false);
}

engine::Vec3 Spear::CalcPos(float dist, float len) const {
    // A throw of length 0 is at its end at once.
    const float t = len > 0.0f ? std::clamp(dist / len, 0.0f, 1.0f) : 1.0f;
    const engine::Vec3 p = pos_array[0] + (pos_array[1] - pos_array[0]) * t;
    // The sine is 0 at both ends and 1 halfway: a throw of length 10 rises 0.5 above the straight
    // line at its middle.
    return p + engine::Vec3(0.0f, len * ARC_HEIGHT * engine::Sin(std::numbers::pi_v<float> * t), 0.0f);
}

bool Spear::CheckHit(const engine::Vec3& p1, const engine::Vec3& p2) {
    engine::Vec3 hit_pos;
    engine::Collider* collider = nullptr;
    if (!RoadSceneUtil::CheckHitCol(*GetScene(), p1, p2, RoadSceneUtil::HIT_TARGET_MASK, hit_pos, collider))
        return false;
    return ColliderCallback::AskHit(collider, HIT_COMMAND);
}
