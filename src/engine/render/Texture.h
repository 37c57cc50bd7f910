#pragma once
// The texture registry: ids for RGBA images kept on the CPU and uploaded by the renderer when
// first drawn (so UI images can name a texture headless). Id 0 is "no texture".
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

struct TextureData {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;   // width * height * 4, top row first
    std::uint32_t version = 0;        // rises on every update
    bool b_smooth = true;             // linear filtering (false: nearest)
    // Paints rgba (already sized) when the texture is first looked up; null once painted.
    std::function<void(std::uint8_t* rgba)> paint;
    // Renderer-side
    std::uint32_t gl_name = 0;
    std::uint32_t gl_context = 0;
    std::uint32_t gl_version = 0;
};

class Texture {
public:
    // A new id for a copy of `rgba` (width * height * 4 bytes); 0 when the size is not positive
    // or no pixels are given.
    static std::uint32_t Create(int width, int height, const std::uint8_t* rgba, bool smooth = true);
    // A new id whose pixels `paint` fills in at the texture's first lookup (the renderer's
    // upload): a run that never draws never paints. 0 when the size is not positive or no
    // painter is given.
    static std::uint32_t CreatePainted(int width, int height, std::function<void(std::uint8_t* rgba)> paint,
                                       bool smooth = true);
    // Replaces the pixels of an existing texture (same rules); false for an unknown id.
    static bool Update(std::uint32_t id, int width, int height, const std::uint8_t* rgba);
    static void Destroy(std::uint32_t id);   // the GL texture goes with the renderer's next frame
    static TextureData* Find(std::uint32_t id);   // paints a painted texture's pixels first

    // Renderer: GL names of destroyed textures, to be deleted in its context.
    static std::vector<std::uint32_t>& PendingGlDeletes();
};

}  // namespace engine
