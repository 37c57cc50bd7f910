/*
 * Draws shapes and text by looping over pixels in a plain RGBA buffer, with no graphics context.
 * The drawing methods end in Blend(), which alone writes pixels after construction and drops those
 * outside the picture. Shapes therefore need no clipping of their own.
 */
#include "engine/render/Picture.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Font.h"
#include "engine/render/Screenshot.h"

namespace engine {

// Blend() changes only three channels, so the alpha of 255 set here stays and the saved picture is
// opaque.
Picture::Picture(int width, int height, RGB background)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      rgba_(static_cast<std::size_t>(width_) * height_ * 4, 255) {
    Rect(0, 0, width_ - 1, height_ - 1, background);
}

RGB Picture::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2]};
}

void Picture::Blend(int x, int y, RGB c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
    const float a = std::min(coverage, 1.0f);
    std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    // The differences are signed, so darker colours work too: 100 towards 200 at 0.5 gives 150.
    // Fractions are cut off, and a coverage of 1 gives the colour exactly.
    p[0] = static_cast<std::uint8_t>(p[0] + (c.r - p[0]) * a);
    p[1] = static_cast<std::uint8_t>(p[1] + (c.g - p[1]) * a);
    p[2] = static_cast<std::uint8_t>(p[2] + (c.b - p[2]) * a);
}

// Clipping the loop bounds keeps huge rectangles cheap: x from 5 to -3 covers pixels 0 to 5.
void Picture::Rect(int x0, int y0, int x1, int y1, RGB color) {
    for (int y = std::max(std::min(y0, y1), 0); y <= std::min(std::max(y0, y1), height_ - 1); ++y)
        for (int x = std::max(std::min(x0, x1), 0); x <= std::min(std::max(x0, x1), width_ - 1); ++x) Pixel(x, y, color);
}

void Picture::FillRect(float x0, float y0, float x1, float y1, RGB color) {
    // Edges at 1.4 and 3.6 round to 1 and 4 and fill pixels 1, 2 and 3. Rect() includes its last
    // pixel, hence the - 1 below, so rectangles sharing an edge do not overlap.
    const int xa = static_cast<int>(std::lround(std::min(x0, x1))), xb = static_cast<int>(std::lround(std::max(x0, x1)));
    const int ya = static_cast<int>(std::lround(std::min(y0, y1))), yb = static_cast<int>(std::lround(std::max(y0, y1)));
    if (xa < xb && ya < yb) Rect(xa, ya, xb - 1, yb - 1, color);
}

// A ring as thick as its radius has an inner radius of 0, which leaves no hole.
void Picture::Disc(float cx, float cy, float radius, RGB color) { Ring(cx, cy, radius, radius, color); }

void Picture::Ring(float cx, float cy, float radius, float thickness, RGB color) {
    const float inner = std::max(radius - thickness, 0.0f);
    const int x0 = static_cast<int>(std::floor(cx - radius)), x1 = static_cast<int>(std::ceil(cx + radius));
    const int y0 = static_cast<int>(std::floor(cy - radius)), y1 = static_cast<int>(std::ceil(cy + radius));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            if (d <= radius && d >= inner) Pixel(x, y, color);
        }
}

void Picture::Line(float x0, float y0, float x1, float y1, float thickness, RGB color) {
    // Coverage by distance to the segment, softened over one pixel.
    const float r = thickness * 0.5f;
    // The extra pixel covers the soft edge, which reaches half a pixel beyond r.
    const int xa = static_cast<int>(std::floor(std::min(x0, x1) - r - 1));
    const int xb = static_cast<int>(std::ceil(std::max(x0, x1) + r + 1));
    const int ya = static_cast<int>(std::floor(std::min(y0, y1) - r - 1));
    const int yb = static_cast<int>(std::ceil(std::max(y0, y1) + r + 1));
    const float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    for (int y = ya; y <= yb; ++y)
        for (int x = xa; x <= xb; ++x) {
            const float px = static_cast<float>(x) + 0.5f - x0, py = static_cast<float>(y) + 0.5f - y0;
            // The nearest point of the segment, as a fraction of its length. Clamping gives the
            // round ends; equal end points give 0 and draw a dot.
            const float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
            const float ex = px - t * dx, ey = py - t * dy;
            // For thickness 2, r is 1: a distance of 0.5 gives full coverage, 1 gives half and 1.5
            // none.
            Blend(x, y, color, r + 0.5f - std::sqrt(ex * ex + ey * ey));
        }
}

float Picture::Text(std::string_view utf8, float x, float y, float size, RGB color, float align) {
    Font& font = Font::Default();
    TextLayout layout;
    font.Layout(utf8, size, layout);
    const std::vector<std::uint8_t>& atlas = font.AtlasPixels();
    const int aw = font.AtlasWidth(), ah = font.AtlasHeight();
    if (aw <= 0 || ah <= 0) return 0;
    const float left = x - layout.size.x * align;
    for (const GlyphQuad& q : layout.quads) {
        const int qw = static_cast<int>(std::lround(q.max.x - q.min.x));
        const int qh = static_cast<int>(std::lround(q.max.y - q.min.y));
        for (int j = 0; j < qh; ++j)
            for (int i = 0; i < qw; ++i) {
                // Samples at pixel centres: for 10 pixels across u 0.25 to 0.5, the first reads
                // 0.2625, which is column 134 of a 512 wide atlas.
                const float u = q.uv_min.x + (q.uv_max.x - q.uv_min.x) * (static_cast<float>(i) + 0.5f) / qw;
                const float v = q.uv_min.y + (q.uv_max.y - q.uv_min.y) * (static_cast<float>(j) + 0.5f) / qh;
                const int ax = std::clamp(static_cast<int>(u * aw), 0, aw - 1);
                const int ay = std::clamp(static_cast<int>(v * ah), 0, ah - 1);
                const float a = atlas[static_cast<std::size_t>(ay) * aw + ax] / 255.0f;
                Blend(static_cast<int>(std::lround(left + q.min.x)) + i, static_cast<int>(std::lround(y + q.min.y)) + j,
                      color, a);
            }
    }
    return layout.size.x;
}

bool Picture::Save(const std::string& path, std::string& error) const {
    return SavePixelsPng(path, width_, height_, rgba_, error);
}

}  // namespace engine
