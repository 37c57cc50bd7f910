/*
 * Adapts a camera to the screen's shape on each late update: OrthoResize sets the orthographic
 * size, PerspectiveResize the field of view. Up to kNarrowLimit the value depends on the aspect;
 * on wider screens the configured one is used unchanged.
 */
#include <algorithm>
#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "presentation/OrthoResize.h"
#include "presentation/PerspectiveResize.h"
#include "engine/math/Trig.h"

namespace {

constexpr float kDesignAspect = 0.5625f;
constexpr float kNarrowLimit = 0.7f;
constexpr float kPi = 3.1415927f;

float ScreenAspect() {
    return static_cast<float>(engine::Screen::Width()) / static_cast<float>(engine::Screen::Height());
}

}  // namespace

void OrthoResize::OnStart() {
    if (!target_camera) target_camera = GetNode()->GetComponent<engine::Camera>();
}

void OrthoResize::LateUpdate() {
    // Tried again here in case OnStart found no camera.
    if (!target_camera) target_camera = GetNode()->GetComponent<engine::Camera>();
    if (!target_camera) return;
    aspect = ScreenAspect();
    float size = orth_size;
    // The visible width goes with size times aspect, so this keeps it constant: an orth_size of 10
    // becomes 12.5 at aspect 0.45 and 9 at 0.625.
    if (aspect <= kNarrowLimit) size = orth_size * kDesignAspect / aspect;
    if (size != target_camera->orthographic_size) target_camera->orthographic_size = size;
}

void PerspectiveResize::OnStart() {
    if (!target_camera) target_camera = GetNode()->GetComponent<engine::Camera>();
}

float PerspectiveResize::CalcFov() {
    aspect = ScreenAspect();
    if (aspect > kNarrowLimit) return fov;
    // Beyond the narrowest aspect the arcsine is defined for (about 0.28 for 60 degrees) the
    // sine is clamped, which gives a 180-degree view instead of no number at all.
    const float s = std::min(1.0f, (kDesignAspect / aspect) * engine::Sin(fov / 2.0f * kPi / 180.0f));
    // For a fov of 60 at aspect 0.45 the sine is 1.25 * 0.5 = 0.625, giving about 77.4 degrees.
    return 2.0f * engine::Asin(s) * 180.0f / kPi;
}

void PerspectiveResize::LateUpdate() {
    if (!target_camera) target_camera = GetNode()->GetComponent<engine::Camera>();
    if (!target_camera) return;
    const float f = CalcFov();
    if (f != target_camera->fov) target_camera->fov = f;
}
