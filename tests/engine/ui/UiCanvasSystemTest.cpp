#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiCanvasSystem.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRectMask.h"

using namespace engine;

namespace {

// 540 x 960 screen, canvases at half scale: one reference unit is half a pixel.
class UiCanvasSystemTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(540, 960); }

    Node* Canvas(const char* name, int sort_order) {
        Node* n = scene.CreateNode(name);
        n->AddComponent<UiCanvas>()->sort_order = sort_order;
        return n;
    }
    // An image node stretched over its parent, shrunk by `inset` reference units on each side.
    static Node* Image(Node* parent, const char* name, float inset = 0, ColorRGBA color = {1, 1, 1, 1}) {
        Node* n = parent->CreateChild(name);
        auto* r = n->AddComponent<RectLayout>();
        r->SetAnchors({0, 0}, {1, 1});
        r->SetSizeDelta({-2 * inset, -2 * inset});
        n->AddComponent<UiImage>(color);
        return n;
    }
    std::vector<std::string> HitNames(Vec2 p) {
        std::vector<std::string> names;
        for (Node* n : system().Raycast(p)) names.push_back(n->Name());
        return names;
    }
    UiCanvasSystem& system() { return scene.Subsystem<UiCanvasSystem>(); }

    Scene scene;
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(UiCanvasSystemTest, RaycastIsFrontMostFirstAcrossAndWithinCanvases) {
    Node* top = Canvas("top", 5);   // created first, drawn last
    Image(top, "popup", 400);
    Node* bottom = Canvas("bottom", 0);
    Node* panel = Image(bottom, "panel");
    Image(panel, "first");
    Node* second = Image(panel, "second", 100);
    Image(second, "inner", 100);
    Image(panel, "decor")->GetComponent<UiImage>()->raycast_target = false;

    EXPECT_EQ(HitNames({270, 480}), (Names{"popup", "inner", "second", "first", "panel"}));
    EXPECT_EQ(HitNames({10, 10}), (Names{"first", "panel"}));
    EXPECT_EQ(HitNames({-1, 10}), Names{});

    // Equal sort orders: the canvas created later ("bottom") is in front.
    top->GetComponent<UiCanvas>()->sort_order = 0;
    EXPECT_EQ(HitNames({270, 480}).front(), "inner");
    EXPECT_EQ(HitNames({270, 480}).back(), "popup");
    bottom->GetComponent<UiCanvas>()->sort_order = -1;
    EXPECT_EQ(HitNames({270, 480}).front(), "popup");
}

TEST_F(UiCanvasSystemTest, InactiveSubtreesDisabledGraphicsAndCanvasesAreIgnored) {
    Node* canvas = Canvas("canvas", 0);
    Node* panel = Image(canvas, "panel");
    Node* child = Image(panel, "child");
    Image(child, "grandchild");
    child->SetActive(false);
    EXPECT_EQ(HitNames({100, 100}), Names{"panel"});
    UiDrawList list;
    system().BuildDrawList(list);
    EXPECT_EQ(list.quads.size(), 1u);

    child->SetActive(true);
    panel->GetComponent<UiImage>()->SetEnabled(false);
    EXPECT_EQ(HitNames({100, 100}), (Names{"grandchild", "child"}));

    canvas->SetActive(false);
    EXPECT_EQ(HitNames({100, 100}), Names{});
    system().BuildDrawList(list);
    EXPECT_TRUE(list.quads.empty());

    canvas->SetActive(true);
    child->Destroy();   // pending destruction counts as gone at once
    EXPECT_EQ(HitNames({100, 100}), Names{});
    scene.EndFrame();
    canvas->Destroy();
    scene.EndFrame();
    EXPECT_EQ(system().CanvasCount(), 0);
}

TEST_F(UiCanvasSystemTest, MasksClipTheirSubtreeForRaycastAndDrawing) {
    Node* canvas = Canvas("canvas", 0);
    Node* bar = Image(canvas, "bar");                          // full screen, 1080 x 1920 units
    bar->AddComponent<UiRectMask>(Vec4(0, 0, 540, 0));          // right half clipped away
    Node* fill = Image(bar, "fill");
    Node* inner = fill->CreateChild("inner");                   // plain node: covers fill
    inner->AddComponent<UiRectMask>(Vec4(0, 960, 0, 0));        // bottom half clipped away
    Image(inner, "icon");

    EXPECT_EQ(HitNames({100, 100}), (Names{"icon", "fill", "bar"}));
    EXPECT_EQ(HitNames({100, 700}), (Names{"fill", "bar"}));    // below the inner mask
    EXPECT_EQ(HitNames({400, 100}), Names{});                    // right of the outer mask (mask clips itself)

    UiDrawList list;
    system().BuildDrawList(list);
    ASSERT_EQ(list.quads.size(), 3u);   // bar, fill, icon: back to front
    const UiQuad& icon = list.quads[2];
    EXPECT_EQ(list.quads[0].clip_min, Vec2(0, 0));
    EXPECT_EQ(list.quads[0].clip_max, Vec2(270, 960));
    EXPECT_EQ(icon.min, Vec2(0, 0));
    EXPECT_EQ(icon.max, Vec2(540, 960));
    EXPECT_EQ(icon.clip_min, Vec2(0, 0));     // nested masks intersect
    EXPECT_EQ(icon.clip_max, Vec2(270, 480));

    // Insets wider than the rect hide everything below; nothing is drawn or hit.
    bar->GetComponent<UiRectMask>()->padding = Vec4(600, 0, 600, 0);
    system().BuildDrawList(list);
    EXPECT_TRUE(list.quads.empty());
    EXPECT_EQ(HitNames({270, 100}), Names{});
    // A disabled mask clips nothing.
    bar->GetComponent<UiRectMask>()->SetEnabled(false);
    EXPECT_EQ(HitNames({400, 100}), (Names{"icon", "fill", "bar"}));
}

TEST_F(UiCanvasSystemTest, DrawListIsBackToFrontInScreenPixelsWithSourcesAndColours) {
    Node* hud = Canvas("hud", 2);
    Node* back = Canvas("back", -1);
    Image(back, "sky", 0, {0, 0, 1, 1});
    Node* icon = Image(hud, "icon", 0, {1, 0, 0, 0.5f});
    auto* r = icon->GetComponent<RectLayout>();   // 200 x 100 units at the top left, 20 units in
    r->SetAnchors({0, 1}, {0, 1});
    r->SetPivot({0, 1});
    r->SetAnchoredPosition({20, -20});
    r->SetSizeDelta({200, 100});
    icon->GetComponent<UiImage>()->texture = 7;
    Image(hud, "invisible", 0, {1, 1, 1, 0});

    UiDrawList list;
    system().BuildDrawList(list);
    ASSERT_EQ(list.quads.size(), 2u);
    EXPECT_EQ(list.quads[0].color, (ColorRGBA{0, 0, 1, 1}));
    EXPECT_EQ(list.quads[0].source, UiQuad::Source::COLOR);
    const UiQuad& q = list.quads[1];
    EXPECT_EQ(q.min, Vec2(10, 10));
    EXPECT_EQ(q.max, Vec2(110, 60));
    EXPECT_EQ(q.source, UiQuad::Source::TEXTURE);
    EXPECT_EQ(q.texture, 7u);
    EXPECT_EQ(q.color, (ColorRGBA{1, 0, 0, 0.5f}));

    // The same list is refilled, not appended to.
    system().BuildDrawList(list);
    EXPECT_EQ(list.quads.size(), 2u);
}
