#pragma once
// A UTF-8 text label laid out in its node's rect. font_size is the line height in the
// node's own units (reference pixels on an unscaled canvas); the glyphs are laid out at the
// resulting screen pixel size, so text stays crisp on every screen. Each line is aligned on
// its own horizontally; the block of lines is aligned vertically.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Types.h"
#include "engine/render/Font.h"
#include "engine/scene/Component.h"
#include "engine/scene/Tintable.h"

namespace engine {

class UiText : public Cloneable<UiText>, public Tintable {
public:
    enum class HAlign : std::uint8_t { LEFT, CENTER, RIGHT };
    enum class VAlign : std::uint8_t { TOP, MIDDLE, BOTTOM };

    UiText() = default;
    explicit UiText(std::string utf8, float size = 40.0f) : text(std::move(utf8)), font_size(size) {}

    std::string text;
    float font_size = 40.0f;
    ColorRGBA color;
    HAlign h_align = HAlign::CENTER;
    VAlign v_align = VAlign::MIDDLE;
    bool raycast_target = true;

    ColorRGBA TintColor() const override { return color; }
    void SetTintColor(const ColorRGBA& c) override { color = c; }

    // The font to lay out with; null (the default) uses the game's font.
    void SetFont(Font* font) { font_ = font; }
    Font* GetFont() const;

    // ---- laid-out glyphs, refreshed only when text, size, font or its atlas changed
    struct LINE {
        std::uint32_t first = 0;   // index into Glyphs()
        std::uint32_t count = 0;
        float width = 0.0f;        // pixels
    };
    // Lays the text out at `pixel_size` (line height in screen pixels) if needed.
    void Prepare(float pixel_size);
    const std::vector<GlyphQuad>& Glyphs() const { return glyphs_; }   // y offset per line applied
    const std::vector<LINE>& Lines() const { return lines_; }
    float BlockHeight() const { return block_height_; }
    float LaidSize() const { return laid_size_; }   // the pixel size of the last layout (-1: none)

private:
    Font* font_ = nullptr;
    std::vector<GlyphQuad> glyphs_;
    std::vector<LINE> lines_;
    float block_height_ = 0.0f;
    std::string laid_text_;
    float laid_size_ = -1.0f;
    const Font* laid_font_ = nullptr;
    std::uint32_t laid_atlas_version_ = 0;
    TextLayout scratch_;
};

}  // namespace engine
