/*
 * Shakes the main camera by writing a fading offset to its view_offset, leaving its node alone.
 * Kick starts a shake, Update advances and applies it, and Clear ends it; a negative t_ means
 * idle.
 */
#include "feedback/CameraShake.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/scene/Node.h"

engine::Vec2 CameraShake::Offset(float amplitude, float t) {
    if (t < 0 || t >= kLength) return engine::Vec2(0.0f);
    const float decay = 1.0f - t / kLength;
    const float a = amplitude * decay * decay;
    return engine::Vec2(a * std::sin(t * 71.0f), a * 0.7f * std::sin(t * 53.0f + 1.3f));
}

void CameraShake::Kick(float amplitude) {
    // A kick weaker than the linearly fading rest is ignored: halfway through a shake of 1, a 0.4
    // is dropped and a 0.6 restarts it.
    const float now = t_ >= 0 ? amplitude_ * (1.0f - t_ / kLength) : 0.0f;
    if (amplitude < now) return;
    amplitude_ = amplitude;
    t_ = 0.0f;
}

void CameraShake::Update(float dt) {
    if (t_ < 0) return;
    t_ += dt;
    if (t_ >= kLength) {
        Clear();
        return;
    }
    engine::Camera* camera = engine::Camera::Main();
    if (!camera || !camera->GetNode()) return;
    if (camera != camera_.Get()) {
        Apply(engine::Vec3(0.0f));   // the main camera changed: leave the old one still
        camera_ = engine::Handle<engine::Camera>(camera);
    }
    const engine::Vec2 o = Offset(amplitude_, t_);
    const engine::Node* node = camera->GetNode();
    // Turns the offset into the camera's own sideways and up axes.
    Apply(node->Rotation() * engine::Vec3(o.x, o.y, 0.0f));
}

void CameraShake::Apply(const engine::Vec3& offset) {
    if (engine::Camera* camera = camera_.Get()) camera->view_offset = offset;
}

void CameraShake::Clear() {
    Apply(engine::Vec3(0.0f));
    t_ = -1.0f;
    amplitude_ = 0.0f;
}
