#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <random>

#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"

using namespace engine;

namespace {

// A camera at the origin looking along +z, square view, clipping 0.3 .. 100.
Mat4 ViewProj(bool b_orthographic) {
    Camera camera;
    camera.fov = 60.0f;
    camera.orthographic_size = 5.0f;
    camera.b_orthographic = b_orthographic;
    camera.near_clip = 0.3f;
    camera.far_clip = 100.0f;
    // The Quat constructor takes w first, so this is the identity rotation.
    return camera.ProjectionMatrix(1.0f) * Camera::ViewFromPose(Vec3(0.0f), Quat(1, 0, 0, 0));
}

struct SphereCase {
    const char* name;
    bool b_orthographic;
    Vec3 center;
    float radius;
    bool b_outside;
};
// The case's name, not a byte dump, where a test's parameter is shown.
void PrintTo(const SphereCase& c, std::ostream* os) { *os << c.name; }

// Perspective: at z = 10 the view reaches tan(30°) * 10 = 5.77 to each side; a sphere of radius
// 1 is wholly out past 5.77 + 1 / cos(30°) = 6.93.
const SphereCase kCases[] = {
    {"inside", false, Vec3(0, 0, 10), 0.5f, false},
    {"left", false, Vec3(-7.2f, 0, 10), 1.0f, true},
    {"right", false, Vec3(7.2f, 0, 10), 1.0f, true},
    {"below", false, Vec3(0, -7.2f, 10), 1.0f, true},
    {"above", false, Vec3(0, 7.2f, 10), 1.0f, true},
    {"straddles_left", false, Vec3(-6.6f, 0, 10), 1.0f, false},
    {"straddles_top_right_corner", false, Vec3(6.3f, 6.3f, 10), 1.0f, false},
    {"behind_camera", false, Vec3(0, 0, -5), 1.0f, true},
    {"behind_but_reaches_near", false, Vec3(0, 0, -0.5f), 1.0f, false},
    {"beyond_far", false, Vec3(0, 0, 106), 5.0f, true},
    {"straddles_far", false, Vec3(0, 0, 104), 5.0f, false},
    {"huge_around_camera", false, Vec3(0, 0, 0), 500.0f, false},
    // Orthographic: a box 10 x 10 across, the same depth range.
    {"ortho_inside", true, Vec3(4, -4, 50), 0.5f, false},
    {"ortho_straddles_right", true, Vec3(5.5f, 0, 10), 1.0f, false},
    {"ortho_right", true, Vec3(6.1f, 0, 10), 1.0f, true},
    {"ortho_above", true, Vec3(0, 6.1f, 10), 1.0f, true},
    {"ortho_far_off_axis_is_not_widened", true, Vec3(7, 0, 90), 1.0f, true},
    {"ortho_behind", true, Vec3(0, 0, -1.0f), 1.0f, true},
    {"ortho_beyond_far", true, Vec3(0, 0, 101.5f), 1.0f, true},
};

class FrustumTest : public ::testing::TestWithParam<SphereCase> {};

}  // namespace

TEST_P(FrustumTest, ClassifiesSphere) {
    const SphereCase& c = GetParam();
    const Frustum frustum = Frustum::FromViewProjection(ViewProj(c.b_orthographic));
    // With near at 0.3, a sphere at z = -0.5 of radius 1 reaches z = 0.5 and is kept. With far at
    // 100, one of radius 5 is kept at 104, where it reaches back to 99, and culled at 106, where
    // it stops at 101.
    EXPECT_EQ(frustum.Outside(Sphere{c.center, c.radius}), c.b_outside);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrustumTest, ::testing::ValuesIn(kCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// A point is culled exactly when its clip coordinates fall outside the clip volume: checked
// for a turned, moved camera of either kind against random points.
TEST(FrustumPlanesTest, PointsAgreeWithClipSpace) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-60.0f, 60.0f);
    for (bool b_ortho : {false, true}) {
        Camera camera;
        camera.b_orthographic = b_ortho;
        camera.fov = 50.0f;
        camera.orthographic_size = 12.0f;
        camera.near_clip = 0.5f;
        camera.far_clip = 80.0f;
        const Quat turn = glm::angleAxis(0.6f, glm::normalize(Vec3(0.3f, 1.0f, 0.2f)));
        const Mat4 vp = camera.ProjectionMatrix(9.0f / 16.0f) * Camera::ViewFromPose(Vec3(3, 8, -10), turn);
        const Frustum frustum = Frustum::FromViewProjection(vp);
        int inside = 0;
        for (int i = 0; i < 4000; ++i) {
            const Vec3 p(u(rng), u(rng), u(rng));
            const Vec4 clip = vp * Vec4(p, 1.0f);
            const float w = clip.w;
            // The margin grows with w, to 0.05 at w = 50, to absorb rounding. Points within it are
            // neither b_in nor b_out and are skipped. Behind a perspective camera w is negative,
            // for example -10, so every absolute value exceeds w + margin and the point counts as
            // out.
            const float margin = 1e-3f * std::abs(w);
            const bool b_in = std::abs(clip.x) <= w - margin && std::abs(clip.y) <= w - margin &&
                              std::abs(clip.z) <= w - margin;
            const bool b_out = std::abs(clip.x) > w + margin || std::abs(clip.y) > w + margin ||
                               std::abs(clip.z) > w + margin;
            if (!b_in && !b_out) continue;   // on a boundary: either answer is fine
            inside += b_in;
            // A radius of zero reduces the sphere test to a point test, which is what the clip
            // comparison answers.
            ASSERT_EQ(frustum.Outside(Sphere{p, 0.0f}), b_out) << (b_ortho ? "ortho " : "persp ") << i;
        }
        // Without this count the loop could pass on points that are all outside.
        EXPECT_GT(inside, 50) << "the sample should hit the view";
    }
}

TEST(FrustumPlanesTest, DegenerateMatrixCullsNothing) {
    EXPECT_FALSE(Frustum().Outside(Sphere{Vec3(1e6f), 0.0f}));
    EXPECT_FALSE(Frustum::FromViewProjection(Mat4(0.0f)).Outside(Sphere{Vec3(5, 0, -3), 0.1f}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Ordered comparisons with NaN are false, so Outside has to treat a failed comparison as
    // "keep".
    EXPECT_FALSE(Frustum::FromViewProjection(ViewProj(false)).Outside(Sphere{Vec3(nan), 1.0f}));
}

// The world sphere holds the transformed local sphere under rotation, translation and
// non-uniform scale, and is not inflated beyond the longest axis.
TEST(FrustumPlanesTest, TransformedSphereHoldsTheLocalOne) {
    const Vec3 local_center(0.5f, -1.0f, 2.0f);
    const float local_radius = 1.5f;
    // Translation, rotation and scale are multiplied in this order so that a point is scaled
    // first, then turned, then moved.
    Mat4 m = glm::translate(Mat4(1.0f), Vec3(10, 2, -4));
    m = m * glm::mat4_cast(glm::angleAxis(1.1f, glm::normalize(Vec3(1, 2, 3))));
    m = glm::scale(m, Vec3(0.5f, 3.0f, 1.0f));
    const Sphere s = TransformSphere(m, local_center, local_radius);
    // The longest axis scales by 3, so 1.5 becomes 4.5.
    EXPECT_NEAR(s.radius, local_radius * 3.0f, 1e-4f);
    std::mt19937 rng(3);
    std::normal_distribution<float> n(0.0f, 1.0f);
    for (int i = 0; i < 500; ++i) {
        // Normalising three independent normal samples spreads the directions evenly over the
        // sphere.
        const Vec3 dir = glm::normalize(Vec3(n(rng), n(rng), n(rng)));
        const Vec3 world = Vec3(m * Vec4(local_center + dir * local_radius, 1.0f));
        // The slack is relative, about 0.000045 here, and covers float rounding for points that
        // land exactly on the surface.
        EXPECT_LE(glm::distance(world, s.center), s.radius * (1.0f + 1e-5f));
    }
}
