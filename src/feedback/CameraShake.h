#pragma once
// A brief shake of the drawn view: an offset the renderer adds to the main camera's pose
// (Camera::view_offset), never a move of the camera node the stage places, so nothing that
// reads the camera's position (the far limit, billboards) sees it. The shake decays to
// nothing and the offset is then cleared.
#include "engine/math/Types.h"
#include "engine/scene/Object.h"

namespace engine {
class Camera;
}

class CameraShake {
public:
    static constexpr float kLength = 0.32f;   // seconds

    // Starts a shake of `amplitude` world units; a stronger kick than the one playing wins.
    void Kick(float amplitude);
    void Update(float dt);
    void Clear();
    bool Shaking() const { return t_ >= 0; }
    // The offset at `t` seconds into a shake of `amplitude` (camera right and up axes).
    static engine::Vec2 Offset(float amplitude, float t);

private:
    void Apply(const engine::Vec3& offset);
    engine::Handle<engine::Camera> camera_;
    float amplitude_ = 0.0f;
    float t_ = -1.0f;
};
