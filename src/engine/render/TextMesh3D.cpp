#include "engine/render/TextMesh3D.h"

#include "engine/render/StbFont.h"

namespace engine {

void TextMesh3D::SetText(std::string_view text) {
    if (text == text_) return;
    text_.assign(text.data(), text.size());
    b_dirty_ = true;
}

void TextMesh3D::SetSize(float size) {
    if (size == size_) return;
    size_ = size;
    b_dirty_ = true;
}

void TextMesh3D::SetAlign(TextAlign align) {
    if (align == align_) return;
    align_ = align;
    b_dirty_ = true;
}

void TextMesh3D::SetFont(Font* font) {
    font_ = font;
    b_dirty_ = true;
}

const std::vector<TextMesh3D::LocalQuad>& TextMesh3D::Quads() {
    // A glyph added for this text bumps the atlas version, so the check runs after the layout.
    if (b_dirty_ || atlas_version_ != GetFont().AtlasVersion()) Relayout();
    return quads_;
}

Vec2 TextMesh3D::LocalSize() {
    Quads();
    return local_size_;
}

void TextMesh3D::Relayout() {
    Font& font = GetFont();
    font.Layout(text_, kFontBakePixels, layout_);
    atlas_version_ = font.AtlasVersion();
    b_dirty_ = false;
    const float k = size_ / kFontBakePixels;
    local_size_ = layout_.size * k;
    float shift_x = 0.0f;
    if (align_ == TextAlign::CENTER) shift_x = -0.5f * layout_.size.x;
    if (align_ == TextAlign::RIGHT) shift_x = -layout_.size.x;
    const float half_h = 0.5f * layout_.size.y;
    quads_.clear();
    Vec2 lo(0.0f), hi(0.0f);
    for (const GlyphQuad& g : layout_.quads) {
        LocalQuad q;
        // text space has y down from the top of the block; local space has y up from its middle
        q.min = Vec2((g.min.x + shift_x) * k, (half_h - g.max.y) * k);
        q.max = Vec2((g.max.x + shift_x) * k, (half_h - g.min.y) * k);
        q.uv_min = g.uv_min;
        q.uv_max = g.uv_max;
        lo = quads_.empty() ? q.min : glm::min(lo, q.min);
        hi = quads_.empty() ? q.max : glm::max(hi, q.max);
        quads_.push_back(q);
    }
    bounds_center_ = 0.5f * (lo + hi);
    bounds_radius_ = 0.5f * glm::length(hi - lo);
}

}  // namespace engine
