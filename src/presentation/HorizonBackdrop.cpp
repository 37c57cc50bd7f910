#include "presentation/HorizonBackdrop.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/Camera.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/scene/Node.h"
#include "presentation/HalfLightParam.h"
#include "engine/math/Trig.h"

namespace {
constexpr float kDeg = 3.14159265f / 180.0f;
constexpr float kTopMargin = 6.0f;   // degrees kept clear under the top edge (the HUD's bar is there)
constexpr float kLowest = 0.2f;      // the flattest the range gets where the view has no sky
}  // namespace

HorizonBackdrop::FIT HorizonBackdrop::Fit(float camera_y, float ground_y, float pitch, float fov,
                                          float fog_far) const {
    const float height = std::max(camera_y - ground_y, 0.5f);
    const float fog_line = -engine::Atan(height / std::max(fog_far, 1.0f)) / kDeg;   // degrees
    const float room = pitch + fov * 0.5f - kTopMargin - fog_line;
    const float angle = std::clamp(room, tallest_angle * kLowest, tallest_angle);
    FIT fit;
    // The feet a little under the fog line, so that the haze, not an edge, meets the ground.
    fit.base_y = camera_y + distance * engine::Tan((fog_line - 0.5f) * kDeg);
    const float top_y = camera_y + distance * engine::Tan((fog_line + angle) * kDeg);
    fit.scale_y = std::max(top_y - fit.base_y, 1.0f) / tallest;
    return fit;
}

void HorizonBackdrop::LateUpdate() {
    engine::Node* node = GetNode();
    engine::Node* centre = centre_.Get();
    if (!centre) {   // the nearest ancestor holding the stage's lights, found once
        centre = node->Parent();
        while (centre && !centre->Find("HalfLightParam")) centre = centre->Parent();
        if (!centre) return;
        centre_ = engine::Handle<engine::Node>(centre);
    }
    if (!camera_.Get()) camera_ = engine::Handle<engine::Node>(centre->Find("Camera/t/r/ActiveCamera"));
    if (!light_.Get())
        if (engine::Node* l = centre->Find("HalfLightParam")) light_ = engine::Handle<HalfLightParam>(l->GetComponent<HalfLightParam>());
    const engine::Node* cam = camera_.Get();
    const engine::Camera* camera = cam ? cam->GetComponent<engine::Camera>() : nullptr;
    const HalfLightParam* light = light_.Get();
    if (!camera || !light) return;

    const engine::Vec3 forward = cam->Rotation() * engine::Vec3(0, 0, 1);   // a camera node looks along +z
    const float pitch = engine::Asin(std::clamp(forward.y, -1.0f, 1.0f)) / kDeg;
    const engine::Vec3 ground = centre->Position();
    const FIT fit = Fit(cam->Position().y, ground.y, pitch, camera->fov, light->halflight_fog_far);

    // Upright whatever the road's slope: the centre's pitch would lift or sink peaks this far
    // away by tens of units. The heading stays the centre's.
    const engine::Vec3 heading = centre->Rotation() * engine::Vec3(0, 0, 1);
    node->SetRotation(engine::AngleAxis(engine::Atan2(heading.x, heading.z), engine::Vec3(0, 1, 0)));
    node->SetPosition(engine::Vec3(ground.x, fit.base_y, ground.z));
    node->SetLocalScale(engine::Vec3(1.0f, fit.scale_y, 1.0f));
    const float haze_top = fit.base_y + tallest * fit.scale_y * haze_share;
    engine::ShaderGlobals::SetFloat("horizon_haze_bottom", fit.base_y);
    engine::ShaderGlobals::SetFloat("horizon_haze_top", haze_top);
}
