/*
 * Checks how anchors, pivot, offset, size and scale turn into rectangles, both in a layout's own
 * units and in screen pixels. AddRect builds a layout under a canvas, whose scale factor turns
 * reference units into pixels, and the tests compare the results with figures worked out by hand.
 * Layout units have y pointing up, while GetScreenRect counts y down from the top. The screen size
 * is global, so a test that changes it relies on the fixture to put it back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiCanvas.h"

using namespace engine;

namespace {

// Compares with a small tolerance, as the figures are float products; the label tells which case
// or step failed.
void ExpectRect(const ScreenRect& actual, const ScreenRect& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

class RectLayoutTest : public ::testing::Test {
protected:
    // Some tests take 540 x 960 for granted without setting it, so it is restored whatever size a
    // test leaves behind.
    void TearDown() override { Screen::SetSize(540, 960); }

    Node* Canvas() {
        Node* n = scene.CreateNode("Canvas");
        n->AddComponent<UiCanvas>();
        return n;
    }
    // Anchors are fractions of the parent's rect, pos places the pivot relative to them, and size
    // is added to the span between them. With equal anchors size is therefore the whole size; with
    // anchors 0 to 1 a negative size insets the rect.
    static RectLayout* AddRect(Node* parent, const char* name, Vec2 amin, Vec2 amax, Vec2 pivot, Vec2 pos, Vec2 size) {
        Node* n = parent->CreateChild(name);
        auto* r = n->AddComponent<RectLayout>();
        r->SetAnchors(amin, amax);
        r->SetPivot(pivot);
        r->SetAnchoredPosition(pos);
        r->SetSizeDelta(size);
        return r;
    }
    Scene scene;
};

// One row of inputs with the two rectangles expected from it. In the first row the pivot lies at
// (540, 960) + (100, -50) = (640, 910) units, which at half scale is pixel (320, 505) from the top
// left; half of 100 x 50 pixels back from there gives the corner (270, 480).
struct LayoutCase {
    const char* name;
    int screen_w, screen_h;
    Vec2 anchor_min, anchor_max, pivot, anchored, size_delta;
    float scale;
    ScreenRect rect;     // own units: corner relative to pivot, size
    ScreenRect screen;   // pixels, origin top left
};

// Reference frame 1080 x 1920. 540 x 960: half scale. 1080 x 2340: scale 1 (matches the
// width), canvas 1080 x 2340 units. 1536 x 2048: scale 1.4222 (the width), canvas 1440 units tall.
const LayoutCase kCases[] = {
    {"centred fixed size, half scale", 540, 960, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -50}, {200, 100}, 1,
     {-100, -50, 200, 100}, {270, 480, 100, 50}},
    {"stretched with insets", 540, 960, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}, 1,
     {-490, -860, 980, 1720}, {25, 50, 490, 860}},
    {"top left corner, pivot top left", 540, 960, {0, 1}, {0, 1}, {0, 1}, {20, -30}, {300, 100}, 1,
     {0, -100, 300, 100}, {10, 15, 150, 50}},
    {"bottom right corner, pivot bottom right", 540, 960, {1, 0}, {1, 0}, {1, 0}, {0, 0}, {200, 200}, 1,
     {-200, 0, 200, 200}, {440, 860, 100, 100}},
    {"horizontal stretch across the top", 540, 960, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120}, 1,
     {-540, -120, 1080, 120}, {0, 0, 540, 60}},
    {"local scale about the pivot", 540, 960, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, 2,
     {-50, -50, 100, 100}, {220, 430, 100, 100}},
    {"tall phone: top left corner", 1080, 2340, {0, 1}, {0, 1}, {0, 1}, {20, -30}, {300, 100}, 1,
     {0, -100, 300, 100}, {20, 30, 300, 100}},
    {"tall phone: centred", 1080, 2340, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1080, 1920}, 1,
     {-540, -960, 1080, 1920}, {0, 210, 1080, 1920}},
    {"tall phone: full stretch", 1080, 2340, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, 1,
     {-540, -1170, 1080, 2340}, {0, 0, 1080, 2340}},
    {"wide screen: centred reference frame", 1536, 2048, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
     {1080, 1920}, 1, {-540, -960, 1080, 1920}, {0, 1024 - 960 * 1536.f / 1080, 1536, 1920 * 1536.f / 1080}},
};

}  // namespace

TEST_F(RectLayoutTest, RectAndScreenRectFromAnchorsPivotSizeAndScale) {
    for (const LayoutCase& c : kCases) {
        Screen::SetSize(c.screen_w, c.screen_h);
        Node* canvas = Canvas();
        RectLayout* r = AddRect(canvas, c.name, c.anchor_min, c.anchor_max, c.pivot, c.anchored, c.size_delta);
        // Scale shows only in the screen rect: the row with scale 2 keeps its own rect at 100
        // units but covers 100 * 2 * 0.5 = 100 pixels.
        r->GetNode()->SetLocalScale(Vec3(c.scale, c.scale, 1));
        ExpectRect(r->Rect(), c.rect, c.name);
        ExpectRect(r->GetScreenRect(), c.screen, c.name);
        canvas->Destroy();
        // Carries out the deferred destruction, so the next row starts without the old canvas.
        scene.EndFrame();
    }
}

TEST_F(RectLayoutTest, NestedRectsComposeThroughScaledParentsAndPlainNodes) {
    Node* canvas = Canvas();   // 540 x 960: half scale
    RectLayout* parent = AddRect(canvas, "parent", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
    parent->GetNode()->SetLocalScale(Vec3(0.5f, 0.5f, 1));
    // A node without a layout covers its parent; its local position moves it in parent units.
    Node* plain = parent->GetNode()->CreateChild("plain");
    plain->SetLocalPosition(Vec3(40, 0, 0));
    RectLayout* corner = AddRect(plain, "corner", {1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    // Fill stretches over the plain node and so takes the parent's 400 x 400 units. On screen that
    // is 400 * 0.5 * 0.5 = 100 pixels, moved right by 40 * 0.5 * 0.5 = 10.
    RectLayout* fill = AddRect(plain, "fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Corner centre: parent's top right (200, 200) + 40 along x, times 0.5, times the canvas' 0.5.
    ExpectRect(corner->GetScreenRect(), {270 + 60 - 12.5f, 480 - 50 - 12.5f, 25, 25}, "corner");
    ExpectRect(fill->Rect(), {-200, -200, 400, 400}, "fill");
    ExpectRect(fill->GetScreenRect(), {270 - 50 + 10, 480 - 50, 100, 100}, "fill");
}

// Each query follows a single change, with no frame in between, so a result kept from the query
// before would fail.
TEST_F(RectLayoutTest, CachedResultsFollowEveryKindOfChange) {
    Node* canvas = Canvas();
    RectLayout* parent = AddRect(canvas, "parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectLayout* child = AddRect(parent->GetNode(), "child", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    ExpectRect(child->GetScreenRect(), {0, 0, 540, 960}, "initial");

    parent->SetSizeDelta({-540, 0});   // an ancestor's layout
    // 1080 - 540 = 540 units make 270 pixels, centred at (540 - 270) / 2 = 135. The move below
    // adds 100 units, or 50 pixels, giving 185.
    ExpectRect(child->GetScreenRect(), {135, 0, 270, 960}, "parent size delta");
    parent->GetNode()->SetLocalPosition(Vec3(100, 0, 0));   // an ancestor's transform
    ExpectRect(child->GetScreenRect(), {185, 0, 270, 960}, "parent moved");
    parent->GetNode()->SetLocalScale(Vec3(1, 0.5f, 1));
    ExpectRect(child->GetScreenRect(), {185, 240, 270, 480}, "parent scaled");
    Screen::SetSize(1080, 1920);   // the screen
    ExpectRect(child->GetScreenRect(), {370, 480, 540, 960}, "screen resized");
    Node* other = AddRect(canvas, "other", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10})->GetNode();
    child->GetNode()->SetParent(other);   // reparenting
    // The child keeps its stretch anchors and fills the 10 x 10 rect in the lower left corner,
    // whose top is at 1920 - 10 = 1910.
    ExpectRect(child->GetScreenRect(), {0, 1910, 10, 10}, "reparented");
}

TEST_F(RectLayoutTest, AnchorsSpanningTheSafeAreaMatchItFromTheLowerLeft) {
    Screen::SetSize(540, 960);
    Screen::SetSafeArea({0, 40, 540, 860});   // origin lower left: 40 px bottom bar, 60 px notch
    const ScreenRect safe = Screen::SafeArea();
    // The canvas covers the whole screen, so pixels divided by the screen size serve directly as
    // anchors: 40 / 960 at the bottom and 900 / 960 at the top.
    RectLayout* area = AddRect(Canvas(), "area", {safe.x / 540, safe.y / 960},
                               {(safe.x + safe.width) / 540, (safe.y + safe.height) / 960}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    ExpectRect(area->GetScreenRectBottomLeft(), safe, "lower left origin");
    ExpectRect(area->GetScreenRect(), {0, 60, 540, 860}, "top left origin");
    // Points count from the top left, where the area spans y 60 to 920: 61 is just inside, 59 lies
    // in the notch and 930 in the bottom bar.
    EXPECT_TRUE(area->ContainsScreenPoint({10, 61}));
    EXPECT_FALSE(area->ContainsScreenPoint({10, 59}));
    EXPECT_FALSE(area->ContainsScreenPoint({10, 930}));
}

// A match of 0 gives width / 1080, 1 gives height / 1920, and 0.5 their geometric mean: for 1200 x
// 900, sqrt(1.111 * 0.469) is about 0.722.
TEST_F(RectLayoutTest, CanvasScaleMatchesTheWidthByDefault) {
    struct {
        int w, h;
        float match;
        float scale;
    } cases[] = {{540, 960, 0, 0.5f},     {1080, 1920, 0, 1},         {1080, 2340, 0, 1},
                 {1536, 2048, 0, 1536.f / 1080}, {1536, 2048, 1, 2048.f / 1920}, {720, 1280, 0, 2.f / 3},
                 {1200, 900, 0.5f, std::sqrt(1200.f / 1080 * 900.f / 1920)}};
    auto* canvas = Canvas()->GetComponent<UiCanvas>();
    for (const auto& c : cases) {
        Screen::SetSize(c.w, c.h);
        canvas->match_width_or_height = c.match;
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-5f) << c.w << "x" << c.h << " match " << c.match;
    }
}
