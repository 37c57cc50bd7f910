#pragma once
// A picture drawn in memory for the level-design tools: filled shapes, thick lines and labels
// in a small built-in pixel font (digits, capitals and a few signs), saved as PNG. It needs no
// GL, so the tools draw headless.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mapcheck {

struct RGB {
    std::uint8_t r = 0, g = 0, b = 0;
};

class PlanPicture {
public:
    PlanPicture(int width, int height, RGB background);

    int Width() const { return width_; }
    int Height() const { return height_; }
    RGB At(int x, int y) const;

    void Pixel(int x, int y, RGB color);   // outside the picture: nothing
    void Rect(int x0, int y0, int x1, int y1, RGB color);   // both corners included
    void Disc(float cx, float cy, float radius, RGB color);
    void Ring(float cx, float cy, float radius, float thickness, RGB color);
    void Line(float x0, float y0, float x1, float y1, float thickness, RGB color);
    // Text in the pixel font, `scale` pixels per font dot, top left at (x, y). Letters are
    // shown as capitals; characters the font lacks leave a gap. Returns the width drawn.
    int Text(int x, int y, std::string_view text, int scale, RGB color);
    static int TextWidth(std::string_view text, int scale);

    bool Save(const std::string& path, std::string& error) const;

private:
    int width_, height_;
    std::vector<std::uint8_t> rgba_;
};

}  // namespace mapcheck
