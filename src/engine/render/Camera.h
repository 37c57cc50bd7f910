#pragma once
// A camera on a node: it looks along the node's +z with +y up. Perspective (vertical field of
// view in degrees) or orthographic (half the view height in world units). The main camera is
// the one the renderer draws the scene through.
#include <vector>

#include "engine/math/Types.h"
#include "engine/scene/Component.h"

namespace engine {

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};   // unit length
};

class Camera : public Cloneable<Camera> {
public:
    float fov = 60.0f;                 // vertical, degrees (perspective)
    float orthographic_size = 5.0f;    // half the view height (orthographic)
    bool b_orthographic = false;
    float near_clip = 0.3f;
    float far_clip = 1000.0f;
    ColorRGBA clear_color{0.0f, 0.0f, 0.0f, 1.0f};
    bool b_clear_with_fog = true;      // clear to the "halflight_fog_color" global when it is set
    // World offset of the drawn view only (a screen shake): the view matrix moves by it, the
    // node and everything that reads its pose do not. A copy starts without one.
    Vec3 view_offset{0.0f};

    Camera() = default;
    Camera(const Camera& other);
    ~Camera() override;

    // The current game's enabled, active camera marked main; when none is marked, the first
    // active one (in the order they were enabled). Null when there is no active camera.
    static Camera* Main();
    static Camera* Main(GameContext& context);   // the same in a given game (no lookup of the current one)
    // Marks this camera main and unmarks every other one of its game.
    void SetMain();
    bool IsMain() const { return b_main_; }

    // World -> view (GL convention: the camera looks down -z in view space).
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix(float aspect) const;
    // Screen pixels (origin top left) of a world point; z is the distance along the view axis
    // (negative behind the camera).
    Vec3 WorldToScreenPoint(const Vec3& world, float width, float height) const;
    // The ray from the camera through a screen pixel (origin top left).
    Ray ScreenPointToRay(const Vec2& pixel, float width, float height) const;

    // Builds the matrices from a world pose without a node (tests, tools).
    static Mat4 ViewFromPose(const Vec3& position, const Quat& rotation);

    void OnEnable() override;
    void OnDisable() override;

private:
    bool b_main_ = false;
    bool b_listed_ = false;
};

}  // namespace engine
