#pragma once
// The font system (stb_truetype underneath): UTF-8 text in Latin and Japanese, laid out as
// glyph quads on a shared alpha atlas. The UI's text labels and the 3D text mesh both use it.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Types.h"

namespace engine {

struct GlyphQuad {
    Vec2 min;       // quad corners in text-space pixels: origin at the top left of the first line,
    Vec2 max;       // x to the right, y downwards
    Vec2 uv_min;    // atlas coordinates 0..1
    Vec2 uv_max;
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    Vec2 size{0.0f};      // width of the widest line, height of all lines, in pixels
};

class Font {
public:
    // The game's font (Latin and Japanese faces from the packaged fonts). Never null; when no
    // font file can be read it lays out nothing and reports size 0.
    static Font& Default();

    // Lays `utf8` out at `pixel_size` (line height in pixels); '\n' breaks lines. Missing glyphs
    // are skipped. `out` is cleared first and its capacity reused.
    virtual void Layout(std::string_view utf8, float pixel_size, TextLayout& out) = 0;

    // Single-channel atlas the quads refer to; its version rises whenever glyphs were added.
    virtual const std::vector<std::uint8_t>& AtlasPixels() const = 0;
    virtual int AtlasWidth() const = 0;
    virtual int AtlasHeight() const = 0;
    virtual std::uint32_t AtlasVersion() const = 0;

    virtual ~Font() = default;
};

}  // namespace engine
