// Tap to steer: a hold on a screen half reads as a slide toward it, starting where the press
// was (the UI sees the press in place) and released at the finger's own place; off, or for
// the finger lifted, the device's pointer is untouched.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/TapSteerPointer.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameContext.h"

namespace {

using engine::PointerState;
using engine::TapSteerPointer;

struct STEP {
    bool held;
    float x;        // where the finger is
    float want_x;   // what the game reads
};

TEST(TapSteerPointerTest, AHoldOnAHalfSlidesThatWayAndTheReleaseIsInPlace) {
    engine::GameContext context;
    engine::GameContext::Scope scope(context);
    engine::Screen::SetSize(540, 960);
    struct Case {
        const char* name;
        bool b_touch;
        std::vector<STEP> steps;
    };
    const float a = TapSteerPointer::kFirstSlide, d = TapSteerPointer::kSlidePerFrame;
    const Case cases[] = {
        {"left half, mouse", false, {{true, 100, 100}, {true, 100, 100 - a}, {true, 100, 100 - a - d}, {false, 100, 100}}},
        {"right half, touch", true, {{true, 400, 400}, {true, 400, 400 + a}, {true, 410, 410 + a + d}, {false, 410, 410}}},
        {"a new press starts afresh", true, {{true, 400, 400}, {true, 400, 400 + a}, {false, 0, 0}, {true, 50, 50}, {true, 50, 50 - a}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TapSteerPointer tap;
        tap.enabled = true;
        for (const STEP& step : c.steps) {
            PointerState state;
            state.held = step.held && !c.b_touch;
            state.touch_count = step.held && c.b_touch ? 1 : 0;
            (c.b_touch ? state.first_touch : state.position) = engine::Vec2(step.x, 500);
            tap.Poll(0, state);
            EXPECT_FLOAT_EQ(c.b_touch ? state.first_touch.x : state.position.x, step.want_x);
            EXPECT_FLOAT_EQ(c.b_touch ? state.first_touch.y : state.position.y, 500.0f);
        }
    }
    TapSteerPointer off;
    PointerState state;
    state.held = true;
    state.position = engine::Vec2(100, 500);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(off.Poll(0, state));
    EXPECT_FLOAT_EQ(state.position.x, 100.0f) << "off: the device's pointer as it is";
}

}  // namespace
