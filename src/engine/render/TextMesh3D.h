#pragma once
// A text standing in the 3D world (the numbers over enemies). The text lies in the node's
// local xy plane, x to the right and y up, readable from a camera that looks along the node's
// +z; `size` is the line height in world units. Tintable for animated colour and fades.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/render/Font.h"
#include "engine/render/RenderList.h"
#include "engine/scene/Component.h"
#include "engine/scene/Tintable.h"

namespace engine {

enum class TextAlign : std::uint8_t { LEFT, CENTER, RIGHT };

class TextMesh3D : public Cloneable<TextMesh3D>, public Tintable {
public:
    TextMesh3D() = default;
    explicit TextMesh3D(std::string_view text, float size = 1.0f, const ColorRGBA& color = ColorRGBA())
        : text_(text), size_(size), color_(color) {}
    ~TextMesh3D() override { List::Remove(this, render_entry_); }

    const std::string& Text() const { return text_; }
    void SetText(std::string_view text);
    float Size() const { return size_; }
    void SetSize(float size);
    TextAlign Align() const { return align_; }
    void SetAlign(TextAlign align);
    // Font to lay out with; null means Font::Default().
    void SetFont(Font* font);
    Font& GetFont() const { return font_ ? *font_ : Font::Default(); }

    // Drawn last, over the whole 3D view, like a material's b_on_top.
    bool b_on_top = false;

    ColorRGBA TintColor() const override { return color_; }
    void SetTintColor(const ColorRGBA& color) override { color_ = color; }

    // Glyph quads in local units (the layout's pixels scaled to `size`, y up, aligned about the
    // origin: centred horizontally per alignment and vertically on the block). Laid out on
    // first use after a change of text, size, alignment or font atlas.
    struct LocalQuad {
        Vec2 min, max;        // local x, y (min is the lower left)
        Vec2 uv_min, uv_max;  // uv_min at the upper left of the glyph
    };
    const std::vector<LocalQuad>& Quads();
    Vec2 LocalSize();   // width and height of the block in local units
    // Local sphere around every glyph quad (in the z = 0 plane), for view culling; up to date
    // after Quads().
    Vec3 BoundsCenter() const { return Vec3(bounds_center_, 0.0f); }
    float BoundsRadius() const { return bounds_radius_; }

    void OnEnable() override { List::Add(this, render_entry_); }
    void OnDisable() override { List::Remove(this, render_entry_); }

    using List = RenderList<TextMesh3D>;
    static const std::vector<TextMesh3D*>& Enabled() { return List::Items(); }

private:
    friend class RenderList<TextMesh3D>;
    void Relayout();

    std::string text_;
    float size_ = 1.0f;
    ColorRGBA color_{1, 1, 1, 1};
    TextAlign align_ = TextAlign::CENTER;
    Font* font_ = nullptr;
    TextLayout layout_;
    std::vector<LocalQuad> quads_;
    Vec2 local_size_{0.0f};
    Vec2 bounds_center_{0.0f};
    float bounds_radius_ = 0.0f;
    bool b_dirty_ = true;
    std::uint32_t atlas_version_ = 0;
    List::Entry render_entry_;
};

}  // namespace engine
