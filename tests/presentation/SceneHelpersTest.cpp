/*
 * Runs small scenes for one frame at a time and checks what the helper components did to their
 * nodes: two that turn a node by the main camera, one that drops a node onto ground, and one that
 * switches language variants off. Each test builds its own Scene, so nodes and cameras do not
 * carry over. The language is global instead, so the tests that set it put English back at their
 * end.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Collider.h"
#include "engine/platform/Language.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "presentation/Billboard.h"
#include "presentation/BillboardAxissY.h"
#include "presentation/GroundObj.h"
#include "presentation/UILang.h"

using namespace engine;

namespace {

// Positive yaw turns +z towards +x, so Yaw(90) faces +x and Yaw(180) faces -z.
Quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0)); }

// The rotation is set before the next frame runs, so the billboards see the finished main camera
// in that frame.
Node* AddCamera(Scene& scene, const Quat& rotation) {
    Node* cam = scene.CreateNode("camera");
    cam->SetRotation(rotation);
    cam->AddComponent<Camera>()->SetMain();
    return cam;
}

}  // namespace

TEST(BillboardTest, FollowsTheMainCameraRotation) {
    Scene scene;
    Node* sign = scene.CreateNode("sign");
    sign->AddComponent<Billboard>();
    scene.Frame(1, 1 / 30.f);   // no camera: untouched
    EXPECT_EQ(sign->Rotation(), Quat(1, 0, 0, 0));
    // The product applies right to left: 20 degrees about y first, then 30 degrees about the world
    // x axis. Using two axes shows that the whole rotation is copied, not just the yaw.
    const Quat tilt = glm::angleAxis(glm::radians(30.0f), Vec3(1, 0, 0)) * Yaw(20);
    AddCamera(scene, tilt);
    scene.Frame(1, 1 / 30.f);
    // A quaternion and its negation are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(sign->Rotation(), tilt)), 1.0f, 1e-5f);
}

TEST(BillboardTest, AxisYTurnsToFaceAgainstTheViewDirection) {
    struct Case {
        float node_yaw;
        Quat camera;
        Vec3 expected_forward;
    };
    const Quat down = glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0));   // looks straight down
    const Case cases[] = {
        {0, Quat(1, 0, 0, 0), Vec3(0, 0, -1)},     // camera looks +z: a node facing +z turns 180
        {180, Quat(1, 0, 0, 0), Vec3(0, 0, -1)},   // already facing -z: stays
        {0, down, Vec3(0, 0, 1)},                  // view along the up axis: no turn
        {90, Yaw(90), Vec3(-1, 0, 0)},             // camera looks +x: face -x
    };
    for (const Case& c : cases) {
        Scene scene;
        AddCamera(scene, c.camera);
        Node* node = scene.CreateNode("sprite");
        node->SetRotation(Yaw(c.node_yaw));
        node->AddComponent<BillboardAxissY>();
        scene.Frame(1, 1 / 30.f);
        const Vec3 fwd = node->Forward();
        EXPECT_NEAR(fwd.x, c.expected_forward.x, 1e-4f) << c.node_yaw;
        EXPECT_NEAR(fwd.y, c.expected_forward.y, 1e-4f) << c.node_yaw;
        EXPECT_NEAR(fwd.z, c.expected_forward.z, 1e-4f) << c.node_yaw;
        EXPECT_NEAR(node->Up().y, 1.0f, 1e-4f);   // never tilts
    }
}

// The node at height 3 above the box falls to y = 0 and keeps its x. The one at x = 20 is beyond
// the box edge at x = 5 and must not move at all, hence the exact comparison.
TEST(GroundObjTest, DropsOntoGroundWithinTenUnitsAndKeepsItsPlaceElsewhere) {
    Scene scene;
    Node* ground = scene.CreateNode("ground");
    ground->SetLayer(8);
    auto* box = ground->AddComponent<BoxCollider>();
    box->size = Vec3(10, 1, 10);
    box->center = Vec3(0, -0.5f, 0);   // top face at y = 0 under x, z in -5..5
    Node* over = scene.CreateNode("over");
    over->SetPosition(Vec3(1, 3, 1));
    over->AddComponent<GroundObj>();
    Node* off = scene.CreateNode("off");
    off->SetPosition(Vec3(20, 3, 0));   // no ground under it
    off->AddComponent<GroundObj>();
    scene.Frame(1, 1 / 30.f);
    EXPECT_NEAR(over->Position().y, 0.0f, 1e-5f);
    EXPECT_EQ(over->Position().x, 1.0f);
    EXPECT_EQ(off->Position(), Vec3(20, 3, 0));
}

TEST(UILangTest, SwitchesOffTheOtherLanguagesVariants) {
    struct Case {
        SystemLanguage language;
        bool en_on, jp_on;
    };
    const Case cases[] = {{SystemLanguage::JAPANESE, false, true},
                          {SystemLanguage::ENGLISH, true, false},
                          {SystemLanguage::OTHER, true, false}};
    for (const Case& c : cases) {
        // Set before the frame that starts the component; OTHER gets the English variants.
        Language::Set(c.language);
        Scene scene;
        Node* root = scene.CreateNode("Title");
        root->AddComponent<UILang>();
        Node* en = root->CreateChild("Logo-EN");
        Node* jp = root->CreateChild("Logo-JP");
        Node* nested = jp->CreateChild("Sub-EN");   // below a variant of the other language
        Node* lower = root->CreateChild("Logo-en");
        Node* bare = root->CreateChild("LogoEN");
        scene.Frame(1, 1 / 30.f);
        EXPECT_EQ(en->ActiveSelf(), c.en_on);
        EXPECT_EQ(jp->ActiveSelf(), c.jp_on);
        // ActiveSelf is the node's own flag. In English the parent "Logo-JP" is off while "Sub-EN"
        // below it stays on, and in Japanese the reverse holds, so the search goes below variants
        // too.
        EXPECT_EQ(nested->ActiveSelf(), c.en_on);
        // The suffix is matched with its hyphen and in capitals, so "-en" and "EN" without a
        // hyphen count as no variant.
        EXPECT_TRUE(lower->ActiveSelf());
        EXPECT_TRUE(bare->ActiveSelf());
    }
    Language::Set(SystemLanguage::ENGLISH);
}

TEST(UILangTest, ANodeWhoseOwnNameEndsWithTheSuffixSwitchesItselfOff) {
    Language::Set(SystemLanguage::JAPANESE);
    Scene scene;
    Node* self = scene.CreateNode("Banner-EN");
    self->AddComponent<UILang>();
    scene.Frame(1, 1 / 30.f);
    EXPECT_FALSE(self->ActiveSelf());
    Language::Set(SystemLanguage::ENGLISH);
}
