#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

Vec3 Ndc(const Mat4& proj_view, const Vec3& p) {
    const Vec4 c = proj_view * Vec4(p, 1.0f);
    return Vec3(c) / c.w;
}

class CameraTest : public ::testing::Test {
protected:
    Camera* AddCamera(const char* name, Node* parent = nullptr) {
        Node* node = scene.CreateNode(name, parent);
        return node->AddComponent<Camera>();
    }
    Scene scene;
};

}  // namespace

TEST_F(CameraTest, LooksAlongNodeForwardWithYUpAndXRight) {
    Camera* cam = AddCamera("cam");
    cam->GetNode()->SetPosition(Vec3(0, 2, -10));
    const Mat4 pv = cam->ProjectionMatrix(1.0f) * cam->ViewMatrix();
    const Vec3 ahead = Ndc(pv, Vec3(0, 2, 0));
    EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-5f);
    EXPECT_GT(ahead.z, -1.0f);
    EXPECT_LT(ahead.z, 1.0f);
    EXPECT_GT(Ndc(pv, Vec3(1, 2, 0)).x, 0.0f);   // +x is to the right on screen
    EXPECT_GT(Ndc(pv, Vec3(0, 3, 0)).y, 0.0f);   // +y is up
    EXPECT_GT(std::abs(Ndc(pv, Vec3(0, 2, -20)).z), 1.0f);   // behind the camera: clipped

    // Turned to face -x: a point at -x is ahead, +z is now to the right
    cam->GetNode()->SetPosition(Vec3(0));
    cam->GetNode()->SetRotation(glm::angleAxis(glm::radians(-90.0f), Vec3(0, 1, 0)));
    const Mat4 turned = cam->ProjectionMatrix(1.0f) * cam->ViewMatrix();
    EXPECT_NEAR(Ndc(turned, Vec3(-5, 0, 0)).x, 0.0f, 1e-5f);
    EXPECT_GT(Ndc(turned, Vec3(-5, 0, 1)).x, 0.0f);
}

TEST_F(CameraTest, PerspectiveAndOrthographicExtents) {
    Camera* cam = AddCamera("cam");
    cam->fov = 90.0f;
    // with a 90 degree vertical view, a point at distance d and height d is at the top edge
    EXPECT_NEAR(Ndc(cam->ProjectionMatrix(0.5f) * cam->ViewMatrix(), Vec3(0, 4, 4)).y, 1.0f, 1e-5f);
    EXPECT_NEAR(Ndc(cam->ProjectionMatrix(0.5f) * cam->ViewMatrix(), Vec3(2, 0, 4)).x, 1.0f, 1e-5f);

    cam->b_orthographic = true;
    cam->orthographic_size = 3.0f;
    const Mat4 pv = cam->ProjectionMatrix(0.5625f) * cam->ViewMatrix();
    for (float z : {1.0f, 50.0f}) {   // independent of the distance
        EXPECT_NEAR(Ndc(pv, Vec3(0, 3, z)).y, 1.0f, 1e-5f);
        EXPECT_NEAR(Ndc(pv, Vec3(3 * 0.5625f, 0, z)).x, 1.0f, 1e-5f);
    }
}

TEST_F(CameraTest, ScreenPointsAndRaysRoundTrip) {
    Camera* cam = AddCamera("cam");
    cam->GetNode()->SetPosition(Vec3(1, 5, -3));
    cam->GetNode()->LookAt(Vec3(0, 0, 10));
    const Vec3 world(0.5f, 1.0f, 8.0f);
    const Vec3 screen = cam->WorldToScreenPoint(world, 540, 960);
    EXPECT_GT(screen.z, 0.0f);
    const Ray ray = cam->ScreenPointToRay(Vec2(screen), 540, 960);
    const Vec3 to = glm::normalize(world - ray.origin);
    EXPECT_NEAR(glm::dot(to, ray.direction), 1.0f, 1e-4f);
    // the centre of the screen looks along the node's forward, the top of the screen is y = 0
    EXPECT_NEAR(glm::dot(cam->ScreenPointToRay(Vec2(270, 480), 540, 960).direction, cam->GetNode()->Forward()),
                1.0f, 1e-4f);
    EXPECT_LT(cam->WorldToScreenPoint(cam->GetNode()->Position() + cam->GetNode()->Forward() * 5.0f +
                                          cam->GetNode()->Up(),
                                      540, 960)
                  .y,
              480.0f);
}

TEST_F(CameraTest, MainIsTheMarkedActiveCameraElseTheFirstActive) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* a = AddCamera("a");
    Camera* b = AddCamera("b");
    EXPECT_EQ(Camera::Main(), a);
    b->SetMain();
    EXPECT_EQ(Camera::Main(), b);
    EXPECT_TRUE(b->IsMain());
    a->SetMain();   // only one is marked
    EXPECT_FALSE(b->IsMain());
    EXPECT_EQ(Camera::Main(), a);
    a->GetNode()->SetActive(false);   // a marked but inactive camera does not count
    EXPECT_EQ(Camera::Main(), b);
    a->GetNode()->SetActive(true);
    EXPECT_EQ(Camera::Main(), a);
    a->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), b);
    // a clone does not take the main role with it
    Node* copy = b->GetNode()->Clone(nullptr);
    EXPECT_FALSE(copy->GetComponent<Camera>()->IsMain());
    b->GetNode()->Destroy();
    scene.Frame(0, 0.0f);
    EXPECT_EQ(Camera::Main(), copy->GetComponent<Camera>());
}

TEST(CameraLifetimeTest, SceneTornDownWithoutHooksLeavesNoCamera) {
    {
        Scene scene;
        scene.CreateNode("cam")->AddComponent<Camera>()->SetMain();
        ASSERT_NE(Camera::Main(), nullptr);
    }
    EXPECT_EQ(Camera::Main(), nullptr);
}
