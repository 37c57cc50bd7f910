/*
 * Draws the balance figures as one picture with two panels side by side. SaveBalancePlot creates
 * the canvas, WinRates fills the left panel with a group of bars per map, and LiveCurves fills the
 * right one with a line per map. Both share the vertical extent from kTop to kBottom; y grows
 * downwards, so values are subtracted from kBottom.
 */
#include "tools/BalancePlot.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "engine/render/Picture.h"

namespace tools {

namespace {

using engine::Picture;
using engine::RGB;

constexpr RGB kBackground{250, 250, 247}, kInk{40, 40, 48}, kGrid{215, 215, 212};
// Indexed by the PLAYER value, so the order must follow the enumerators.
constexpr RGB kPlayerColors[kPlayerCount] = {{150, 150, 158}, {232, 145, 52}, {52, 110, 200}};
constexpr RGB kMapColors[] = {{60, 160, 90}, {200, 60, 60}, {70, 110, 200}, {210, 150, 40}, {120, 70, 170}};
// The palette repeats after its five colours: map 5 gets the colour of map 0, and map 7 that of
// map 2.
RGB MapColor(int map) { return kMapColors[map % static_cast<int>(std::size(kMapColors))]; }

constexpr float kTop = 70, kBottom = 400;   // the plot areas' vertical extent

void WinRates(Picture& c, const BALANCE& b, float left, float right) {
    c.Text("wins per map and player", left, 18, 20, kInk);
    for (int pct = 0; pct <= 100; pct += 20) {
        // The plot is 330 units high, so 50% lands at 400 - 165 = 235.
        const float y = kBottom - (kBottom - kTop) * static_cast<float>(pct) / 100.0f;
        c.Line(left, y, right, y, 1, kGrid);
        c.Text(std::to_string(pct) + "%", left - 6, y - 8, 14, kInk, 1.0f);
    }
    const int map_count = static_cast<int>(b.maps.size());
    const float group = (right - left) / static_cast<float>(map_count);
    // The extra 1.5 bar widths are the gap between groups, and half of it, 0.75, goes before the
    // first bar. For two maps between 60 and 440, a group is 190 wide and a bar about 42.
    const float bar = group / (kPlayerCount + 1.5f);
    for (int map = 0; map < map_count; ++map) {
        const float g0 = left + group * static_cast<float>(map) + bar * 0.75f;
        for (int p = 0; p < kPlayerCount; ++p) {
            const float rate = b.maps[static_cast<std::size_t>(map)][p].WinRate();
            const float x0 = g0 + bar * static_cast<float>(p), x1 = x0 + bar * 0.85f;
            const float y = kBottom - (kBottom - kTop) * rate;
            c.FillRect(x0, y, x1, kBottom, kPlayerColors[p]);
            if (map_count <= 4)   // room for the figures over the bars
                c.Text(std::to_string(static_cast<int>(rate * 100 + 0.5f)) + "%", (x0 + x1) * 0.5f, y - 18, 14, kInk, 0.5f);
        }
        const std::string label = b.b_campaign ? std::to_string(map + 1) : "map " + std::to_string(map);
        c.Text(label, g0 + bar * kPlayerCount * 0.5f, kBottom + 8, map_count <= 4 ? 16 : 11, kInk, 0.5f);
    }
    c.Line(left, kBottom, right, kBottom, 2, kInk);
    float x = left;
    for (int p = 0; p < kPlayerCount; ++p) {
        c.FillRect(x, 440, x + 14, 454, kPlayerColors[p]);
        // Text's result serves as the label's width, so each key entry starts clear of the one
        // before, however long its name.
        x += 20 + c.Text(PlayerName(static_cast<PLAYER>(p)), x + 20, 438, 15, kInk) + 18;
    }
}

void LiveCurves(Picture& c, const BALANCE& b, float left, float right) {
    c.Text("live members along the course (built-in player, median)", left, 20, 17, kInk);
    // Starting at 10 keeps the scale above zero even when all the curves are flat at 0, since y_of
    // divides by it.
    float top_value = 10;
    for (const auto& map : b.maps)
        for (float v : map[static_cast<int>(PLAYER::BUILT_IN)].median_curve) top_value = std::max(top_value, v);
    // Rounding up to a multiple of 5 puts the last grid line exactly at kTop: a peak of 17 gives
    // 20.
    top_value = std::ceil(top_value / 5.0f) * 5.0f;
    auto y_of = [&](float v) { return kBottom - (kBottom - kTop) * v / top_value; };
    for (int v = 0; v <= static_cast<int>(top_value); v += 5) {
        c.Line(left, y_of(static_cast<float>(v)), right, y_of(static_cast<float>(v)), 1, kGrid);
        c.Text(std::to_string(v), left - 6, y_of(static_cast<float>(v)) - 8, 14, kInk, 1.0f);
    }
    // About six live members are what the boss battle needs.
    for (float x = left; x < right; x += 12) c.Line(x, y_of(6), std::min(x + 6, right), y_of(6), 1.5f, kInk);
    c.Text("boss needs ~6", right - 4, y_of(6) - 18, 13, kInk, 1.0f);
    const int map_count = static_cast<int>(b.maps.size());
    for (int map = 0; map < map_count; ++map) {
        const auto& curve = b.maps[static_cast<std::size_t>(map)][static_cast<int>(PLAYER::BUILT_IN)].median_curve;
        // Points sit at the centres of their bins, so a curve starts half a bin after left and
        // ends half a bin before right. The bound stops one short because each segment also reads
        // curve[i + 1].
        for (int i = 0; i + 1 < kCurveBins; ++i) {
            const float x0 = left + (right - left) * (static_cast<float>(i) + 0.5f) / kCurveBins;
            const float x1 = left + (right - left) * (static_cast<float>(i) + 1.5f) / kCurveBins;
            c.Line(x0, y_of(curve[i]), x1, y_of(curve[i + 1]), map_count <= 4 ? 3 : 1.5f, MapColor(map));
        }
    }
    c.Line(left, kBottom, right, kBottom, 2, kInk);
    c.Text("start", left, kBottom + 8, 14, kInk);
    c.Text("course", (left + right) * 0.5f, kBottom + 8, 14, kInk, 0.5f);
    c.Text("boss", right, kBottom + 8, 14, kInk, 1.0f);
    float x = left;
    // The key has at most one entry per colour. With more than five maps, an entry stands for
    // every fifth stage: the first covers stages 1, 6, 11 and so on.
    for (int map = 0; map < std::min(map_count, static_cast<int>(std::size(kMapColors))); ++map) {
        c.FillRect(x, 440, x + 14, 454, MapColor(map));
        const std::string label = b.b_campaign ? "stage " + std::to_string(map + 1) + (map_count > 5 ? ", +5k" : "")
                                               : "map " + std::to_string(map);
        x += 20 + c.Text(label, x + 20, 438, 15, kInk) + 18;
    }
}

}  // namespace

bool SaveBalancePlot(const BALANCE& balance, const std::string& path, std::string& error) {
    Picture canvas(1040, 480, kBackground);
    // The panels start at 60 and 540 to leave room for the axis figures, which are placed to the
    // left of each panel's edge.
    WinRates(canvas, balance, 60, 440);
    LiveCurves(canvas, balance, 540, 1010);
    return canvas.Save(path, error);
}

}  // namespace tools
