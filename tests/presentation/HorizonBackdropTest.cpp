#include <gtest/gtest.h>

#include <cmath>

#include "presentation/HorizonBackdrop.h"

namespace {

constexpr float kDeg = 3.14159265f / 180.0f;

// Elevation in degrees of a height seen from the camera across the backdrop's distance.
float Elevation(const HorizonBackdrop& b, float camera_y, float y) { return std::atan((y - camera_y) / b.distance) / kDeg; }

}  // namespace

// For the cameras the stage uses (start shot, the run's view on a 9:16 and a tall phone, the
// boss's wide fog), the feet sit just under the fogged ground's far edge and the tallest peak
// stays under the screen's top edge; a view without sky flattens the range instead.
TEST(HorizonBackdrop, StandsOnTheFogLineUnderTheTopEdge) {
    struct CASE {
        const char* name;
        float camera_y, ground_y, pitch, fov, fog_far;
    };
    const CASE cases[] = {
        {"start shot", 2.4f, 0.0f, -1.3f, 60.0f, 60.0f},
        {"run 9:16", 12.5f, 0.0f, -34.8f, 60.0f, 60.0f},
        {"run tall phone", 12.5f, 0.0f, -34.8f, 75.1f, 60.0f},
        {"run on a climb", 9.6f, -1.2f, -26.8f, 75.1f, 60.0f},
        {"boss, wide fog", 14.0f, 2.0f, -30.0f, 75.1f, 200.0f},
    };
    HorizonBackdrop b;
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        const HorizonBackdrop::FIT fit = b.Fit(c.camera_y, c.ground_y, c.pitch, c.fov, c.fog_far);
        const float fog_line = -std::atan((c.camera_y - c.ground_y) / c.fog_far) / kDeg;
        const float feet = Elevation(b, c.camera_y, fit.base_y);
        const float peak = Elevation(b, c.camera_y, fit.base_y + b.tallest * fit.scale_y);
        EXPECT_LT(feet, fog_line);
        EXPECT_GT(feet, fog_line - 1.0f);
        EXPECT_GT(peak, feet);
        EXPECT_LE(peak - fog_line, b.tallest_angle + 0.01f);
        const float top = c.pitch + c.fov / 2;
        if (top - fog_line > b.tallest_angle) {
            EXPECT_LT(peak, top);
        }
    }
}
