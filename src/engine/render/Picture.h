#pragma once
// An RGB picture drawn on the CPU, for tools that write charts and plans as PNG without a
// window: hard-edged pixels, rectangles and discs, soft lines, and text in the engine's font.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct RGB {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const RGB&, const RGB&) = default;
};

class Picture {
public:
    Picture(int width, int height, RGB background);   // at least 1 x 1

    int Width() const { return width_; }
    int Height() const { return height_; }
    RGB At(int x, int y) const;   // outside the picture: black
    const std::vector<std::uint8_t>& Pixels() const { return rgba_; }   // RGBA, top row first

    // Mixes `color` into the pixel by `coverage` (0 leaves it, 1 or more replaces it). Drawing
    // outside the picture does nothing, here and below.
    void Blend(int x, int y, RGB color, float coverage);
    void Pixel(int x, int y, RGB color) { Blend(x, y, color, 1.0f); }
    void Rect(int x0, int y0, int x1, int y1, RGB color);   // both corners included, in any order
    // The pixels between the edges, each rounded to the nearest pixel boundary.
    void FillRect(float x0, float y0, float x1, float y1, RGB color);
    // Pixels whose centres lie within `radius` of the centre (a ring: and beyond radius - thickness).
    void Disc(float cx, float cy, float radius, RGB color);
    void Ring(float cx, float cy, float radius, float thickness, RGB color);
    // A segment with round ends, its edge softened over one pixel.
    void Line(float x0, float y0, float x1, float y1, float thickness, RGB color);
    // Text with its top left at (x, y), `size` pixels a line; `align` 0 left, 0.5 centred,
    // 1 right of x. Returns the text's width.
    float Text(std::string_view utf8, float x, float y, float size, RGB color, float align = 0.0f);

    bool Save(const std::string& path, std::string& error) const;

private:
    int width_, height_;
    std::vector<std::uint8_t> rgba_;
};

}  // namespace engine
