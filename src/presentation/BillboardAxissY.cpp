/*
 * Turns the node about its own up axis on each late update, by the angle from its forward
 * direction to the reverse of the main camera's view direction.
 */
#include "presentation/BillboardAxissY.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/math/Trig.h"

const engine::Vec3 BillboardAxissY::vx{1, 0, 0};
const engine::Vec3 BillboardAxissY::vy{0, 1, 0};
const engine::Vec3 BillboardAxissY::vz{0, 0, 1};

void BillboardAxissY::UpdateType1() {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    engine::Node* node = GetNode();
    const engine::Quat q = node->Rotation();
    const engine::Vec3 right = q * vx;
    const engine::Vec3 up = q * vy;
    const engine::Vec3 fwd = q * vz;
    const engine::Vec3 d = -glm::normalize(camera->GetNode()->Forward());
    const float x = glm::dot(fwd, d);
    const float y = glm::dot(right, d);
    float angle = 0.0f;
    constexpr float kPi = 3.1415927f;
    // With d along `right`, x is 0, y is 1 and the turn is 90 degrees. With d along `up` both are
    // near 0 and the rotation stays.
    if (std::sqrt(x * x + y * y) > 0.001f) angle = engine::Atan2(y, x) * 180.0f / kPi;
    node->SetRotation(q * engine::AngleAxis(glm::radians(angle), glm::normalize(up)));
}
