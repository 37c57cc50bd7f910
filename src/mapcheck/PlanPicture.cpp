/*
 * Rasterises simple shapes and dot-font labels into an RGBA buffer in memory and hands that buffer
 * to the PNG writer. The shapes build on each other: Line stamps discs, Disc is a ring without a
 * hole, Text paints rectangles, and all of them end in Pixel, which does the bounds check. Later
 * drawing overwrites earlier drawing, with no blending, so the order of calls decides what lies on
 * top.
 */
#include "mapcheck/PlanPicture.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Screenshot.h"

namespace mapcheck {

namespace {

// 3 x 5 dots a glyph, rows from the top, '#' a dot.
struct GLYPH {
    char c;
    // Five rows of three dots in one string, so every entry needs exactly fifteen characters for
    // the row * 3 + col lookup in Text.
    const char* dots;
};
constexpr GLYPH kGlyphs[] = {
    {'0', "####.##.##.####"}, {'1', ".#.##..#..#.###"}, {'2', "###..#####..###"}, {'3', "###..####..####"},
    {'4', "#.##.####..#..#"}, {'5', "####..###..####"}, {'6', "####..####.####"}, {'7', "###..#..#..#..#"},
    {'8', "####.#####.####"}, {'9', "####.####..####"}, {'A', ".#.#.#####.##.#"}, {'B', "##.#.###.#.###."},
    {'C', ".###..#..#...##"}, {'D', "##.#.##.##.###."}, {'E', "####..####..###"}, {'F', "####..####..#.."},
    {'G', ".###..#.##.#.##"}, {'H', "#.##.#####.##.#"}, {'I', "###.#..#..#.###"}, {'J', "..#..#..##.#.#."},
    {'K', "#.##.###.#.##.#"}, {'L', "#..#..#..#..###"}, {'M', "#.########.##.#"}, {'N', "##.#.##.##.##.#"},
    {'O', ".#.#.##.##.#.#."}, {'P', "##.#.###.#..#.."}, {'Q', ".#.#.##.###..##"}, {'R', "##.#.###.#.##.#"},
    {'S', ".###...#...###."}, {'T', "###.#..#..#..#."}, {'U', "#.##.##.##.####"}, {'V', "#.##.##.##.#.#."},
    {'W', "#.##.########.#"}, {'X', "#.##.#.#.#.##.#"}, {'Y', "#.##.#.#..#..#."}, {'Z', "###..#.#.#..###"},
    {'-', "......###......"}, {'+', "....#.###.#...."}, {'(', ".#.#..#..#...#."}, {')', ".#...#..#..#.#."},
    {':', "....#.....#...."}, {'.', ".............#."}, {',', "..........#.#.."}, {'/', "..#..#.#.#..#.."},
    {'%', "#.#..#.#.#..#.#"}, {'=', "...###...###..."}, {'>', "#...#...#.#.#.."}, {'<', "..#.#.#...#...#"},
};

// Folds lower case to capitals, then searches the table in order; null means the font has no such
// glyph.
const char* Dots(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const GLYPH& g : kGlyphs)
        if (g.c == c) return g.dots;
    return nullptr;
}

}  // namespace

// Sizes below 1 become 1, so the buffer is never empty. The buffer is sized from the clamped
// members, which works because they are declared before it. Filling with 255 makes the picture
// opaque, and Pixel never touches the alpha byte afterwards.
PlanPicture::PlanPicture(int width, int height, RGB background)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      rgba_(static_cast<std::size_t>(width_) * height_ * 4, 255) {
    Rect(0, 0, width_ - 1, height_ - 1, background);
}

// Reads outside the picture give black, the default RGB.
RGB PlanPicture::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2]};
}

void PlanPicture::Pixel(int x, int y, RGB color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Four bytes a pixel, row by row from the top. Widening y first keeps the product from
    // overflowing int in a large picture.
    std::uint8_t* p = &rgba_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
}

void PlanPicture::Rect(int x0, int y0, int x1, int y1, RGB color) {
    // The corners may come in either order. Clipping the loop bounds here, not just in Pixel,
    // keeps a rectangle far larger than the picture from costing time outside it.
    for (int y = std::max(std::min(y0, y1), 0); y <= std::min(std::max(y0, y1), height_ - 1); ++y)
        for (int x = std::max(std::min(x0, x1), 0); x <= std::min(std::max(x0, x1), width_ - 1); ++x) Pixel(x, y, color);
}

void PlanPicture::Disc(float cx, float cy, float radius, RGB color) { Ring(cx, cy, radius, radius, color); }

void PlanPicture::Ring(float cx, float cy, float radius, float thickness, RGB color) {
    // The band lies inside the radius: radius 5 with thickness 2 fills distances 3 to 5. A
    // thickness of at least the radius leaves no hole, which is how Disc uses it.
    const float inner = std::max(radius - thickness, 0.0f);
    const int x0 = static_cast<int>(std::floor(cx - radius)), x1 = static_cast<int>(std::ceil(cx + radius));
    const int y0 = static_cast<int>(std::floor(cy - radius)), y1 = static_cast<int>(std::ceil(cy + radius));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Distance is measured from the pixel's centre, hence the half; the bounding box above
            // is rounded outward so that no covered pixel is missed.
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            if (d <= radius && d >= inner) Pixel(x, y, color);
        }
}

void PlanPicture::Line(float x0, float y0, float x1, float y1, float thickness, RGB color) {
    const float length = std::hypot(x1 - x0, y1 - y0);
    // Two steps per pixel of length keep neighbouring discs at most half a pixel apart: length 10
    // gives 20 steps and 21 discs. The minimum of 1 avoids dividing by zero when both ends
    // coincide.
    const int steps = std::max(1, static_cast<int>(std::ceil(length * 2)));
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        Disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, thickness * 0.5f, color);
    }
}

// Leaves out the blank column after the last character: three characters at scale 2 give 3 * 4 * 2
// - 2 = 22, while Text returns 24 for them.
int PlanPicture::TextWidth(std::string_view text, int scale) {
    return text.empty() ? 0 : static_cast<int>(text.size()) * 4 * scale - scale;
}

int PlanPicture::Text(int x, int y, std::string_view text, int scale, RGB color) {
    int pen = x;
    for (char c : text) {
        if (const char* dots = Dots(c))
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (dots[row * 3 + col] == '#')
                        Rect(pen + col * scale, y + row * scale, pen + (col + 1) * scale - 1, y + (row + 1) * scale - 1,
                             color);
        // The pen moves on even without a glyph, so unknown characters keep their place in the
        // label.
        pen += 4 * scale;
    }
    return pen - x;
}

bool PlanPicture::Save(const std::string& path, std::string& error) const {
    return engine::SavePixelsPng(path, width_, height_, rgba_, error);
}

}  // namespace mapcheck
