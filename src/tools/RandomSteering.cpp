/*
 * Writes a script line by line, with a frame counter that only moves forward. Each round emits a
 * release, a press and then a series of slides around the press point, all timed and placed by
 * Draw. The same seed, frame count and screen size give the same text.
 */
#include "tools/RandomSteering.h"

#include <cstdio>

namespace tools {

namespace {

// splitmix64: small, fast and the same everywhere.
class Draw {
public:
    explicit Draw(std::uint64_t seed) : state_(seed ^ 0x5851f42d4c957f2dull) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // Both ends are included and hi must not be below lo: Range(-1, 1) takes the remainder by 3
    // and yields -1, 0 or 1.
    int Range(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1)); }

private:
    std::uint64_t state_;
};

void Line(std::string& out, std::uint64_t frame, int held, int x, int y) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%llu %d %d %d\n", static_cast<unsigned long long>(frame), held, x, y);
    out += buf;
}

}  // namespace

std::string RandomSteeringScript(std::uint64_t seed, std::uint64_t frames, int width, int height) {
    Draw draw(seed);
    std::string out = "# random holds and slides, seed " + std::to_string(seed) + "\n";
    const int slide = width / 9;   // far enough to the side to steer
    std::uint64_t frame = 0;
    while (frame < frames) {
        Line(out, frame, 0, width / 2, height * 3 / 4);
        frame += static_cast<std::uint64_t>(draw.Range(3, 30));   // released
        // Kept one slide away from both edges, so a slide to either side stays on the screen: at
        // width 900 the slide is 100 and x lies in 100..800.
        const int x = draw.Range(slide, width - slide);
        const int y = draw.Range(height / 2, height - 20);
        // The frame advances after the press, so the first slide gets a later frame of its own.
        Line(out, frame++, 1, x, y);                              // the press begins
        const std::uint64_t hold_end = frame + static_cast<std::uint64_t>(draw.Range(10, 120));
        while (frame < hold_end) {
            const int side = draw.Range(-1, 1);
            // Offsets count from the press point and do not add up over the hold.
            Line(out, frame, 1, x + side * slide, y);
            frame += static_cast<std::uint64_t>(draw.Range(5, 45));
        }
    }
    return out;
}

}  // namespace tools
