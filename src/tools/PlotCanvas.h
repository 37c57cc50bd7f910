#pragma once
// A small RGBA picture drawn on the CPU: filled rectangles, thick lines and text in the
// game's font. Enough for charts written as PNG without a window.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct RGB {
    std::uint8_t r = 0, g = 0, b = 0;
};

class PlotCanvas {
public:
    PlotCanvas(int width, int height, RGB background);

    void FillRect(float x0, float y0, float x1, float y1, RGB color);
    void Line(float x0, float y0, float x1, float y1, float thickness, RGB color);
    // Text with its top left at (x, y), `size` pixels a line; `align` 0 left, 0.5 centred,
    // 1 right of x. Returns the text's width.
    float Text(std::string_view utf8, float x, float y, float size, RGB color, float align = 0.0f);

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    bool Save(const std::string& path, std::string& error) const;

private:
    void Blend(int x, int y, RGB color, float alpha);

    int width_, height_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace tools
