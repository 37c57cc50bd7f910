/*
 * Checks where a label's glyph quads land on screen, when its cached layout is made again, and
 * when it draws nothing. The fixture builds a canvas with one label and gives it a fake font whose
 * sizes are plain arithmetic. Each test changes the label, the font or the screen size, then
 * collects a new draw list through the canvas system. The font counts its layout calls, which is
 * how the caching is seen from outside.
 */
#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiCanvasSystem.h"
#include "engine/ui/UiText.h"

using namespace engine;

namespace {

// Every byte is a glyph half as wide as the line is tall.
class FakeFont : public Font {
public:
    // At 20 px, "abcd" becomes four quads 10 px apart and a size of 80... no wider than 4 x 10 =
    // 40 by 20 px. The quads are cleared first, so a reused layout keeps no old glyphs; empty text
    // has zero size in both directions.
    void Layout(std::string_view utf8, float pixel_size, TextLayout& out) override {
        ++layouts;
        out.quads.clear();
        const float w = pixel_size * 0.5f;
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            const float x = static_cast<float>(i) * w;
            out.quads.push_back({{x, 0}, {x + w, pixel_size}, {0.25f, 0}, {0.5f, 1}});
        }
        out.size = {static_cast<float>(utf8.size()) * w, utf8.empty() ? 0.0f : pixel_size};
        // Bumps on every call while the flag is set, so even a repeated layout finds the atlas
        // changed again.
        if (grow_atlas) ++version;
    }
    const std::vector<std::uint8_t>& AtlasPixels() const override { return pixels; }
    int AtlasWidth() const override { return 1; }
    int AtlasHeight() const override { return 1; }
    std::uint32_t AtlasVersion() const override { return version; }

    int layouts = 0;
    bool grow_atlas = false;
    std::uint32_t version = 1;
    std::vector<std::uint8_t> pixels{0};
};

// A 400 x 200 unit label centred on a 540 x 960 screen (half scale): pixels 170..370 x 430..530.
class UiTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(540, 960);
        Node* canvas = scene.CreateNode("Canvas");
        canvas->AddComponent<UiCanvas>();
        Node* n = canvas->CreateChild("label");
        n->AddComponent<RectLayout>()->SetSizeDelta({400, 200});
        label = n->AddComponent<UiText>("abcd", 40.0f);   // 40 units = 20 px lines, 10 px glyphs
        label->SetFont(&font);
    }
    UiDrawList Draw() {
        UiDrawList list;
        scene.Subsystem<UiCanvasSystem>().BuildDrawList(list);
        return list;
    }
    Scene scene;
    FakeFont font;
    UiText* label = nullptr;
};

}  // namespace

TEST_F(UiTextTest, GlyphsArePlacedByAlignmentAndScaledToScreenPixels) {
    using H = UiText::HAlign;
    using V = UiText::VAlign;
    // The label is 200 x 100 px and the text 40 x 20 px, so centring starts at 170 + (200 - 40) /
    // 2 = 250, right at 370 - 40 = 330, middle at 430 + (100 - 20) / 2 = 470 and bottom at 530 -
    // 20 = 510.
    struct {
        H h;
        V v;
        Vec2 first_min;
    } cases[] = {
        {H::LEFT, V::TOP, {170, 430}},      {H::CENTER, V::MIDDLE, {250, 470}}, {H::RIGHT, V::BOTTOM, {330, 510}},
        {H::CENTER, V::TOP, {250, 430}},    {H::LEFT, V::BOTTOM, {170, 510}},
    };
    for (const auto& c : cases) {
        label->h_align = c.h;
        label->v_align = c.v;
        const UiDrawList list = Draw();
        ASSERT_EQ(list.quads.size(), 4u);
        const UiQuad& q = list.quads[0];
        EXPECT_EQ(q.min, c.first_min) << int(c.h) << "," << int(c.v);
        EXPECT_EQ(q.max, c.first_min + Vec2(10, 20));
        // The fourth glyph starts three 10 px advances after the first.
        EXPECT_EQ(list.quads[3].min.x, c.first_min.x + 30);
        EXPECT_EQ(q.source, UiQuad::Source::FONT_ATLAS);
        EXPECT_EQ(q.uv_min, Vec2(0.25f, 0));
    }
}

TEST_F(UiTextTest, EachLineIsAlignedOnItsOwn) {
    label->text = "abcd\nab";
    label->h_align = UiText::HAlign::RIGHT;
    label->v_align = UiText::VAlign::TOP;
    const UiDrawList list = Draw();
    // Six quads, not seven: the fake font would turn the newline into a glyph, so it must not
    // reach the font.
    ASSERT_EQ(list.quads.size(), 6u);
    EXPECT_EQ(list.quads[0].min, Vec2(330, 430));
    EXPECT_EQ(list.quads[4].min, Vec2(350, 450));   // second line: 20 px wide, 20 px lower
}

TEST_F(UiTextTest, LayoutIsRedoneOnlyWhenSomethingChanged) {
    Draw();
    Draw();
    EXPECT_EQ(font.layouts, 1);
    // Same length as before, so the change has to be found by content.
    label->text = "abce";
    Draw();
    EXPECT_EQ(font.layouts, 2);
    Screen::SetSize(1080, 1920);   // new pixel size
    const UiDrawList big = Draw();
    EXPECT_EQ(font.layouts, 3);
    // The scale went from half to full, so 40 units are now 40 px.
    EXPECT_EQ(big.quads[0].max - big.quads[0].min, Vec2(20, 40));
    font.version++;   // atlas changed by someone else: uvs may have moved
    Draw();
    EXPECT_EQ(font.layouts, 4);
    // A layout that adds glyphs to the atlas is redone once, so no glyph keeps stale uvs,
    // and then kept.
    font.grow_atlas = true;
    label->text = "new";
    Draw();
    Draw();
    // Four layouts so far plus two for the new text; the second Draw adds none although the
    // version moved again.
    EXPECT_EQ(font.layouts, 6);
    // The size is static and outlives the fixture.
    Screen::SetSize(540, 960);
}

TEST_F(UiTextTest, TintAndInvisibleText) {
    Tintable* tint = label;
    tint->SetTintColor({0.5f, 0.5f, 0.5f, 0.25f});
    EXPECT_EQ(Draw().quads[0].color, (ColorRGBA{0.5f, 0.5f, 0.5f, 0.25f}));
    tint->SetTintColor({1, 1, 1, 0});
    EXPECT_TRUE(Draw().quads.empty());
    // Opaque again, so the empty list below is owed to the empty text alone.
    label->SetTintColor({1, 1, 1, 1});
    label->text.clear();
    EXPECT_TRUE(Draw().quads.empty());
}
