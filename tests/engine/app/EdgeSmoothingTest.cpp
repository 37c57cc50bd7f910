#include <gtest/gtest.h>

#include <vector>

#include "engine/app/EdgeSmoothing.h"
#include "engine/app/RenderScaleGovernor.h"

using namespace engine;

// Walking a phone's render scales down as the governor does (slightly late frames drop one
// level at a time): full density and the level below it draw straight, so the frame there costs
// no more than without smoothing; every scale from 1.5 down is smoothed, CSS pixels included.
TEST(EdgeSmoothingTest, SmoothsTheGovernorsLowerScalesOnly) {
    struct Case {
        const char* name;
        float highest;
        std::vector<bool> smoothed;   // level 0 (the highest scale) first
    };
    const Case cases[] = {
        {"phone at two", 2.0f, {false, false, true, true, true}},
        {"phone at three", 3.0f, {false, false, false, false, true, true, true, true}},
        {"desktop browser at one", 1.0f, {true}},
    };
    constexpr double kBudget = 1.0 / 30.0;
    for (const Case& c : cases) {
        RenderScaleGovernor g;
        g.SetBudget(kBudget);
        g.SetRange(1.0f, c.highest);
        std::vector<bool> seen{EdgeSmoothingAtScale(g.Scale())};
        while (g.Level() < g.LowestLevel()) {
            for (int i = 0; i < RenderScaleGovernor::kMissesToDrop; ++i) g.AddFrame(kBudget * 1.3);
            seen.push_back(EdgeSmoothingAtScale(g.Scale()));
        }
        EXPECT_EQ(seen, c.smoothed) << c.name;
    }
}
