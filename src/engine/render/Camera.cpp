#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/Node.h"

namespace engine {
namespace {

// Enabled cameras of a game in the order they were enabled; few, so erasing in place is fine.
const ContextLocal<std::vector<Camera*>> g_cameras;

void Unlist(Camera* camera) {
    auto& cameras = g_cameras.In(camera->Context());
    cameras.erase(std::remove(cameras.begin(), cameras.end(), camera), cameras.end());
}

}  // namespace

Camera::Camera(const Camera& other) : Cloneable<Camera>(other) {
    fov = other.fov;
    orthographic_size = other.orthographic_size;
    b_orthographic = other.b_orthographic;
    near_clip = other.near_clip;
    far_clip = other.far_clip;
    clear_color = other.clear_color;
    b_clear_with_fog = other.b_clear_with_fog;
    b_main_ = false;   // a copy never steals the main role
}

Camera::~Camera() {
    if (b_listed_) Unlist(this);
}

void Camera::OnEnable() {
    if (b_listed_) return;
    b_listed_ = true;
    g_cameras.In(Context()).push_back(this);
}

void Camera::OnDisable() {
    if (!b_listed_) return;
    b_listed_ = false;
    Unlist(this);
}

Camera* Camera::Main() {
    Camera* first = nullptr;
    for (Camera* c : *g_cameras) {
        if (!c->IsActiveAndEnabled()) continue;
        if (c->b_main_) return c;
        if (!first) first = c;
    }
    return first;
}

void Camera::SetMain() {
    for (Camera* c : g_cameras.In(Context())) c->b_main_ = false;
    b_main_ = true;
}

Mat4 Camera::ViewFromPose(const Vec3& position, const Quat& rotation) {
    // Inverse of the rigid pose, then z flipped: the node looks along +z, GL along -z.
    const Mat4 inverse = glm::mat4_cast(glm::conjugate(rotation)) * glm::translate(Mat4(1.0f), -position);
    return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * inverse;
}

Mat4 Camera::ViewMatrix() const {
    const Node* node = GetNode();
    if (!node) return ViewFromPose(Vec3(0.0f), Quat(1, 0, 0, 0));
    return ViewFromPose(node->Position() + view_offset, node->Rotation());
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    if (!(aspect > 0.0f)) aspect = 1.0f;
    const float n = std::max(near_clip, 1e-4f);
    const float f = std::max(far_clip, n + 1e-3f);
    if (b_orthographic) {
        const float h = orthographic_size;
        return glm::ortho(-h * aspect, h * aspect, -h, h, n, f);
    }
    const float fov_deg = std::clamp(fov, 0.01f, 179.0f);
    return glm::perspective(glm::radians(fov_deg), aspect, n, f);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world, float width, float height) const {
    const Vec4 view = ViewMatrix() * Vec4(world, 1.0f);
    const Vec4 clip = ProjectionMatrix(width / height) * view;
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const Vec2 ndc(clip.x / w, clip.y / w);
    return Vec3((ndc.x * 0.5f + 0.5f) * width, (0.5f - ndc.y * 0.5f) * height, -view.z);
}

Ray Camera::ScreenPointToRay(const Vec2& pixel, float width, float height) const {
    const Vec2 ndc(pixel.x / width * 2.0f - 1.0f, 1.0f - pixel.y / height * 2.0f);
    const Mat4 inv = glm::inverse(ProjectionMatrix(width / height) * ViewMatrix());
    Vec4 a = inv * Vec4(ndc, -1.0f, 1.0f);
    Vec4 b = inv * Vec4(ndc, 1.0f, 1.0f);
    a /= a.w;
    b /= b.w;
    Ray ray;
    ray.origin = Vec3(a);
    ray.direction = glm::normalize(Vec3(b) - Vec3(a));
    return ray;
}

}  // namespace engine
