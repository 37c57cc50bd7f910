/*
 * Checks how cameras and UI areas adapt to the screen's shape. Each test sets the program-wide
 * Screen, builds a small scene, runs frames and reads back the camera sizes, scales, anchors or
 * size deltas. A table of four screens drives the camera and column tests, and the edge tests
 * cover a camera that arrives late, changes of the safe area and a change of screen size. Since
 * Screen outlives a scene, the size is put back to 540 x 960 before a test ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiCanvas.h"
#include "presentation/OrthoResize.h"
#include "presentation/PerspectiveResize.h"
#include "presentation/SimpeSafeArea.h"
#include "presentation/SimpleInnerArea.h"
#include "presentation/SimpleUIArea.h"

using namespace engine;

namespace {

// One screen with the results expected on it. A negative size_y means the test works the value out
// from the measured span.
struct ScreenCase {
    const char* name;
    int w, h;
    float ortho;    // for orth_size 3
    float fov;      // for fov 60
    float scale;    // column fit
    float size_y;   // converged size delta y on a full-screen span in reference units
};
// The case's name, not a byte dump, where a test's parameter is shown.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

// Reference canvas 1080x1920 units; the span height P in units follows the canvas scale.
const ScreenCase kScreens[] = {
    {"NineBySixteen", 1080, 1920, 3.0f, 60.0f, 1.0f, 0.0f},
    {"NarrowPhone", 1080, 2340, 3.0f * 0.5625f / (1080.0f / 2340.0f), 75.1f, 1.0f, 0.0f},
    {"Tablet", 1536, 2048, 3.0f, 60.0f, 0.75f, -1.0f},    // size delta: computed from the span below
    {"AtTheNarrowLimit", 700, 1000, 3.0f * 0.5625f / 0.7f, 47.4f, 0.5625f / 0.7f, -1.0f},
};

class ScreenFitTest : public ::testing::TestWithParam<ScreenCase> {
protected:
    // Without this the last case's size would carry over into later tests of the same process.
    void TearDown() override { Screen::SetSize(540, 960); }
};

}  // namespace

// The fit depends on width / height. 1080 x 2340 raises the orthographic size to about 3.66, 700 x
// 1000 lowers it to about 2.41, and the tablet at 0.75 keeps 3 and 60.
TEST_P(ScreenFitTest, CamerasWidenOnlyOnNarrowScreens) {
    const ScreenCase c = GetParam();
    Screen::SetSize(c.w, c.h);
    Scene scene;
    Node* cam_node = scene.CreateNode("cam");
    auto* ortho_cam = cam_node->AddComponent<Camera>();
    auto* ortho = cam_node->AddComponent<OrthoResize>();
    Node* persp_node = scene.CreateNode("persp");
    auto* persp_cam = persp_node->AddComponent<Camera>();
    auto* persp = persp_node->AddComponent<PerspectiveResize>();
    scene.Frame(1, 1 / 30.f);
    EXPECT_NEAR(ortho_cam->orthographic_size, c.ortho, 1e-3f);
    EXPECT_NEAR(persp_cam->fov, c.fov, 0.1f);
    // Asked again after the fit, it must give the same angle: the result may not build on a field
    // of view that has already been changed.
    EXPECT_NEAR(persp->CalcFov(), c.fov, 0.1f);
    EXPECT_FLOAT_EQ(ortho->aspect, static_cast<float>(c.w) / static_cast<float>(c.h));
}

// The scale is 0.5625 divided by the aspect, at most 1, and the height grows to make up for it. On
// the tablet the scale is 0.75, so a span of 1200 needs a size delta of 400, as 1600 * 0.75 =
// 1200.
TEST_P(ScreenFitTest, ColumnFitConvergesToANineBySixteenColumn) {
    const ScreenCase c = GetParam();
    Screen::SetSize(c.w, c.h);
    Scene scene;
    Node* canvas = scene.CreateNode("Canvas");
    canvas->AddComponent<UiCanvas>();
    Node* area = canvas->CreateChild("Area");
    auto* rect = area->AddComponent<RectLayout>();
    rect->SetAnchors(Vec2(0), Vec2(1));
    rect->SetSizeDelta(Vec2(0));
    auto* fit = area->AddComponent<SimpleUIArea>();
    fit->b_safearea = false;
    // The size delta settles over several frames, so it is read only after many, and with a
    // tolerance of half a unit.
    for (int i = 0; i < 200; ++i) scene.Frame(1, 1 / 30.f);
    EXPECT_NEAR(area->LocalScale().x, c.scale, 1e-4f);
    EXPECT_EQ(area->LocalScale().z, 1.0f);
    // With anchors stretched from 0 to 1, the rectangle's height is the parent's span plus the
    // size delta; subtracting the delta leaves the span.
    const float span = canvas->GetComponent<UiCanvas>() ? rect->Rect().height - rect->SizeDelta().y : 0.0f;
    const float expected = c.size_y >= 0 ? c.size_y : span * (1 - c.scale) / c.scale;
    EXPECT_NEAR(rect->SizeDelta().y, expected, 0.5f);
    EXPECT_EQ(rect->SizeDelta().x, 0.0f);
    // Scaled, the column is exactly as tall as its span.
    EXPECT_NEAR(rect->Rect().height * area->LocalScale().y, span, 0.5f);
}

// The names become part of the test names, where googletest allows no spaces, hence the joined
// words in the table.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenFitTest, ::testing::ValuesIn(kScreens),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(ScreenFitEdgeTest, CameraFitsWaitForACameraOnTheirNode) {
    Screen::SetSize(700, 1000);
    Scene scene;
    Node* node = scene.CreateNode("no camera yet");
    auto* ortho = node->AddComponent<OrthoResize>();
    auto* persp = node->AddComponent<PerspectiveResize>();
    scene.Frame(1, 1 / 30.f);   // nothing to fit: they fit nothing and keep looking
    EXPECT_EQ(ortho->target_camera, nullptr);
    EXPECT_EQ(persp->target_camera, nullptr);
    // After a fit this field holds width / height, so 0 shows that none has run.
    EXPECT_EQ(ortho->aspect, 0.0f);
    EXPECT_EQ(persp->aspect, 0.0f);
    auto* camera = node->AddComponent<Camera>();
    scene.Frame(1, 1 / 30.f);
    EXPECT_EQ(ortho->target_camera, camera);
    EXPECT_EQ(persp->target_camera, camera);
    EXPECT_NEAR(camera->orthographic_size, 3.0f * 0.5625f / 0.7f, 1e-3f);
    EXPECT_NEAR(camera->fov, 47.4f, 0.1f);
    Screen::SetSize(540, 960);
}

TEST(ScreenFitEdgeTest, SafeAreaFitSpansTheSafeAreaAndFollowsOnlySizeChanges) {
    Screen::SetSize(1080, 2340);
    // The area starts 100 pixels up and is 2140 high, so it ends at 2240; the anchors are these
    // edges divided by 2340.
    Screen::SetSafeArea(ScreenRect{0, 100, 1080, 2140});
    Scene scene;
    Node* canvas = scene.CreateNode("Canvas");
    canvas->AddComponent<UiCanvas>();
    Node* area = canvas->CreateChild("Area");
    auto* rect = area->AddComponent<RectLayout>();
    area->AddComponent<SimpeSafeArea>();
    scene.Frame(1, 1 / 30.f);
    EXPECT_NEAR(rect->AnchorMin().y, 100.0f / 2340.0f, 1e-6f);
    EXPECT_NEAR(rect->AnchorMax().y, 2240.0f / 2340.0f, 1e-6f);
    EXPECT_EQ(rect->AnchorMin().x, 0.0f);
    EXPECT_EQ(rect->AnchorMax().x, 1.0f);
    Screen::SetSafeArea(ScreenRect{0, 0, 1080, 2340});   // same size: not followed
    scene.Frame(1, 1 / 30.f);
    EXPECT_NEAR(rect->AnchorMin().y, 100.0f / 2340.0f, 1e-6f);
    Screen::SetSize(540, 960);   // a new size: refit to the (now full) safe area
    scene.Frame(1, 1 / 30.f);
    EXPECT_EQ(rect->AnchorMin(), Vec2(0.0f));
    // Setting the size also replaced the safe area: the earlier 1080 x 2340 rectangle divided by
    // 540 x 960 would give 2 and 2.4375.
    EXPECT_EQ(rect->AnchorMax(), Vec2(1.0f));
}

TEST(ScreenFitEdgeTest, InnerAreaAppliesTheColumnAfterUpdates) {
    Screen::SetSize(1536, 2048);
    Scene scene;
    Node* canvas = scene.CreateNode("Canvas");
    canvas->AddComponent<UiCanvas>();
    Node* inner = canvas->CreateChild("Inner");
    auto* rect = inner->AddComponent<RectLayout>();
    rect->SetAnchors(Vec2(0), Vec2(1));
    rect->SetSizeDelta(Vec2(0));
    auto* fit = inner->AddComponent<SimpleInnerArea>();
    scene.Frame(1, 1 / 30.f);
    // 1536 / 2048 is 0.75, and 0.5625 / 0.75 gives a scale of 0.75 as well.
    EXPECT_NEAR(inner->LocalScale().x, 0.75f, 1e-6f);
    EXPECT_FALSE(fit->s_size.empty());
    EXPECT_EQ(fit->s_size.substr(0, 6), "0.75, ");
    // 540 x 960 is exactly 9:16, so the scale must return to 1 with no extra height left over.
    Screen::SetSize(540, 960);
    scene.Frame(1, 1 / 30.f);
    EXPECT_EQ(inner->LocalScale(), Vec3(1.0f));
    EXPECT_EQ(rect->SizeDelta(), Vec2(0.0f));
}
