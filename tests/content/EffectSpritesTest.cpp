#include <gtest/gtest.h>

#include <cmath>

#include "content/EffectSprites.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "presentation/Billboard.h"

using namespace engine;
using content::SpriteLook;

// Every kind is the same mesh and texture, told apart by its cell of the strip, so that the
// renderer can draw sprites of all kinds in one batch; the facing ones turn to the camera and
// the ring lies flat, facing up.
TEST(EffectSpritesTest, AllKindsShareOneMeshAndTextureInCellsOfTheirOwn) {
    Scene scene;
    const SpriteLook looks[] = {SpriteLook::GLOW, SpriteLook::SPARK, SpriteLook::RING};
    MeshRenderer* sprites[3];
    for (int i = 0; i < 3; ++i) sprites[i] = content::AddSprite(scene.CreateNode("sprite"), looks[i], ColorRGBA(1, 1, 1, 1));
    for (int i = 0; i < 3; ++i) {
        const Material& m = sprites[i]->GetMaterial();
        EXPECT_EQ(sprites[i]->GetMesh(), sprites[0]->GetMesh());
        EXPECT_EQ(m.texture, sprites[0]->GetMaterial().texture);
        EXPECT_NE(m.texture, 0u);
        EXPECT_TRUE(m.IsBlended());
        EXPECT_FALSE(m.b_lit);
        EXPECT_NEAR(m.u_shift, i / 3.0f, 1e-6f);
    }
    EXPECT_NE(sprites[0]->GetNode()->GetComponent<Billboard>(), nullptr);
    EXPECT_NE(sprites[1]->GetNode()->GetComponent<Billboard>(), nullptr);
    EXPECT_EQ(sprites[2]->GetNode()->GetComponent<Billboard>(), nullptr);
    const Vec3 ring_facing = Vec3(sprites[2]->GetNode()->WorldMatrix() * Vec4(0, 0, -1, 0));
    EXPECT_NEAR(ring_facing.y, 1.0f, 1e-5f);
}

// The cells lie side by side in one texture: each picture fades out at its square's edge, so
// that filtering across a cell's border shows nothing of the neighbour.
TEST(EffectSpritesTest, EveryPictureFadesOutAtItsSquaresEdge) {
    for (SpriteLook look : {SpriteLook::GLOW, SpriteLook::SPARK, SpriteLook::RING}) {
        for (float t = -1.0f; t <= 1.0f; t += 0.125f) {
            EXPECT_LT(content::SpriteAlpha(look, 1.0f, t), 0.05f) << static_cast<int>(look) << " at y " << t;
            EXPECT_LT(content::SpriteAlpha(look, -1.0f, t), 0.05f) << static_cast<int>(look) << " at y " << t;
        }
        EXPECT_GT(content::SpriteAlpha(look, look == SpriteLook::RING ? 0.78f : 0.0f, 0.0f), 0.5f);
    }
}
