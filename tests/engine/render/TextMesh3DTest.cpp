/*
 * Lays out short strings with TextMesh3D and checks the glyph quads in the node's local space.
 * Text and alignment are changed between reads, and Quads() is called again after each change.
 * Further checks cover tint and cloning, the static list of enabled texts, and a bounding sphere
 * that has to hold the glyphs under each alignment.
 */
#include <gtest/gtest.h>

#include "engine/render/TextMesh3D.h"
#include "engine/scene/Scene.h"

using namespace engine;

TEST(TextMesh3DTest, CentresTheTextAboutItsNodeAtTheGivenSize) {
    Scene scene;
    auto* text = scene.CreateNode("number")->AddComponent<TextMesh3D>("42", 0.5f);
    const auto& quads = text->Quads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(text->LocalSize().y, 0.5f);
    // Starts inside out, so the first quad sets all four limits.
    float lo = 1e9f, hi = -1e9f, bottom = 1e9f, top = -1e9f;
    for (const auto& q : quads) {
        lo = std::min(lo, q.min.x);
        hi = std::max(hi, q.max.x);
        bottom = std::min(bottom, q.min.y);
        top = std::max(top, q.max.y);
        EXPECT_LT(q.uv_min.y, q.uv_max.y);
    }
    EXPECT_NEAR(lo + hi, 0.0f, 0.05f);   // centred horizontally (up to the glyph padding)
    EXPECT_LT(bottom, 0.0f);
    EXPECT_GT(top, 0.0f);
    // Glyph quads carry padding and may be taller than the text size of 0.5, but not by much.
    EXPECT_LT(top - bottom, 0.8f);

    text->SetAlign(TextAlign::LEFT);
    // Left alignment starts the text at x = 0; the margin leaves room for the padding of the first
    // glyph.
    EXPECT_GT(text->Quads()[0].min.x, -0.1f);
    text->SetText("4");
    EXPECT_EQ(text->Quads().size(), 1u);
    text->SetText("");
    EXPECT_TRUE(text->Quads().empty());
}

TEST(TextMesh3DTest, TintAndCloneKeepTheText) {
    Scene scene;
    Node* node = scene.CreateNode("n");
    auto* text = node->AddComponent<TextMesh3D>("7");
    Tintable* tint = text;
    tint->SetTintColor(ColorRGBA(1, 0, 0, 0.5f));
    Node* copy = node->Clone(nullptr);
    auto* copied = copy->GetComponent<TextMesh3D>();
    EXPECT_EQ(copied->Text(), "7");
    EXPECT_EQ(copied->TintColor(), ColorRGBA(1, 0, 0, 0.5f));
    // The list is static, so an exact count also requires that texts from earlier tests left it
    // along with their scenes.
    EXPECT_EQ(TextMesh3D::Enabled().size(), 2u);
    // Switching the node off takes its text off the list at once, without a frame in between.
    copy->SetActive(false);
    EXPECT_EQ(TextMesh3D::Enabled().size(), 1u);
    EXPECT_EQ(TextMesh3D::Enabled()[0], text);
}

TEST(TextMesh3DTest, BoundsHoldEveryGlyphForEachAlignment) {
    Scene scene;
    auto* text = scene.CreateNode("label")->AddComponent<TextMesh3D>("1234567", 2.0f);
    for (TextAlign align : {TextAlign::LEFT, TextAlign::CENTER, TextAlign::RIGHT}) {
        text->SetAlign(align);
        const auto& quads = text->Quads();
        ASSERT_FALSE(quads.empty());
        // The radius has to reach at least 90 percent of half the text width: a width of 8 asks
        // for more than 3.6.
        EXPECT_GT(text->BoundsRadius(), 0.5f * text->LocalSize().x * 0.9f);
        // Tests four corners of each quad, since the farthest one depends on which side of the
        // centre the glyph lies. The factor allows for float rounding.
        for (const auto& q : quads)
            for (const Vec2 corner : {q.min, q.max, Vec2(q.min.x, q.max.y), Vec2(q.max.x, q.min.y)})
                EXPECT_LE(glm::distance(Vec3(corner, 0.0f), text->BoundsCenter()), text->BoundsRadius() * 1.0001f);
    }
}
