#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/Node.h"

namespace engine {
namespace {

// Enabled cameras of a game in the order they were enabled; few, so erasing in place is fine.
// The main one is asked for by every actor every step: the answer is kept while no camera was
// listed, unlisted or marked and no activity changed (the only things it depends on).
struct CAMERAS {
    std::vector<Camera*> list;
    Camera* main = nullptr;
    std::uint64_t main_at = 0;   // the activity count it was found at
    bool b_main_known = false;
};
const ContextLocal<CAMERAS> g_cameras;

void Unlist(Camera* camera) {
    CAMERAS& cameras = g_cameras.In(camera->Context());
    cameras.list.erase(std::remove(cameras.list.begin(), cameras.list.end(), camera), cameras.list.end());
    cameras.b_main_known = false;
}

}  // namespace

// The copy's b_listed_ stays false, so it enters the list only through its own OnEnable.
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
    // The list holds raw pointers, so a camera still listed must leave it before its memory goes.
    if (b_listed_) Unlist(this);
}

void Camera::OnEnable() {
    if (b_listed_) return;
    b_listed_ = true;
    CAMERAS& cameras = g_cameras.In(Context());
    cameras.list.push_back(this);
    cameras.b_main_known = false;
}

void Camera::OnDisable() {
    if (!b_listed_) return;
    b_listed_ = false;
    Unlist(this);
}

Camera* Camera::Main() { return Main(GameContext::Current()); }

namespace {

// The walk behind Main when nothing is known; kept apart so the known answer costs a few loads.
[[gnu::noinline]] Camera* FindMain(CAMERAS& cameras, const GameContext& context) {
    Camera* found = nullptr;
    for (Camera* c : cameras.list) {
        if (!c->IsActiveAndEnabled()) continue;
        if (c->IsMain()) {
            found = c;
            break;
        }
        if (!found) found = c;
    }
    cameras.main = found;
    cameras.main_at = context.activity_changes;
    cameras.b_main_known = true;
    return found;
}

}  // namespace

Camera* Camera::Main(GameContext& context) {
    CAMERAS& cameras = g_cameras.In(context);
    if (cameras.b_main_known && cameras.main_at == context.activity_changes) [[likely]]
        return cameras.main;
    return FindMain(cameras, context);
}

void Camera::SetMain() {
    CAMERAS& cameras = g_cameras.In(Context());
    for (Camera* c : cameras.list) c->b_main_ = false;
    b_main_ = true;
    cameras.b_main_known = false;
}

Mat4 Camera::ViewFromPose(const Vec3& position, const Quat& rotation) {
    // Inverse of the rigid pose, then z flipped: the node looks along +z, GL along -z.
    const Mat4 inverse = glm::mat4_cast(glm::conjugate(rotation)) * glm::translate(Mat4(1.0f), -position);
    // The conjugate equals the inverse only for a unit quaternion. At the origin without rotation,
    // world (0, 0, 5) becomes view (0, 0, -5).
    return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * inverse;
}

Mat4 Camera::ViewMatrix() const {
    const Node* node = GetNode();
    if (!node) return ViewFromPose(Vec3(0.0f), Quat(1, 0, 0, 0));
    return ViewFromPose(node->Position() + view_offset, node->Rotation());
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    // Written as a negation so that NaN, as from 0 / 0, also falls back to 1.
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
    // At 800 by 600, ndc (0, 0) lands on (400, 300), and ndc y = 1 on row 0.
    return Vec3((ndc.x * 0.5f + 0.5f) * width, (0.5f - ndc.y * 0.5f) * height, -view.z);
}

Ray Camera::ScreenPointToRay(const Vec2& pixel, float width, float height) const {
    const Vec2 ndc(pixel.x / width * 2.0f - 1.0f, 1.0f - pixel.y / height * 2.0f);
    const Mat4 inv = glm::inverse(ProjectionMatrix(width / height) * ViewMatrix());
    // Unprojects the pixel on the near and far planes, so the origin lies on the near plane and
    // orthographic rays come out parallel.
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
