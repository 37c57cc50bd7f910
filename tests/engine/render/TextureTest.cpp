#include <gtest/gtest.h>

#include <cstdint>

#include "engine/render/Texture.h"

using namespace engine;

// A painted texture costs nothing until it is looked up (as the renderer does to upload it);
// then it is painted once, and given pixels replace a painting still pending.
TEST(TextureTest, APaintedTextureIsPaintedOnceAtItsFirstLookup) {
    int paints = 0;
    auto paint = [&paints](std::uint8_t* rgba) {
        ++paints;
        for (int i = 0; i < 2 * 3 * 4; ++i) rgba[i] = static_cast<std::uint8_t>(i);
    };
    const std::uint32_t id = Texture::CreatePainted(2, 3, paint);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(paints, 0);
    TextureData* t = Texture::Find(id);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(t->width, 2);
    EXPECT_EQ(t->height, 3);
    ASSERT_EQ(t->rgba.size(), 24u);
    EXPECT_EQ(t->rgba[23], 23);
    EXPECT_GT(t->version, 0u);   // the renderer uploads it
    Texture::Find(id);
    EXPECT_EQ(paints, 1);

    const std::uint32_t replaced = Texture::CreatePainted(1, 1, paint);
    const std::uint8_t red[4] = {255, 0, 0, 255};
    EXPECT_TRUE(Texture::Update(replaced, 1, 1, red));
    EXPECT_EQ(Texture::Find(replaced)->rgba[0], 255);
    EXPECT_EQ(paints, 1);

    EXPECT_EQ(Texture::CreatePainted(0, 4, paint), 0u);
    EXPECT_EQ(Texture::CreatePainted(4, 4, nullptr), 0u);
    Texture::Destroy(id);
    Texture::Destroy(replaced);
}
