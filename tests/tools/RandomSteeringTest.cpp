#include <gtest/gtest.h>

#include "engine/input/ScriptedPointer.h"
#include "tools/RandomSteering.h"

// The careless player's script reads as an --input script: presses held at one spot and slid
// to either side, released in between, frames in order, inside the screen; the same seed
// gives the same script and another seed another one.
TEST(RandomSteeringTest, ScriptIsAValidInputScriptOfHoldsAndSlides) {
    const std::string text = tools::RandomSteeringScript(7, 3000, 540, 960);
    engine::ScriptedPointer script;
    std::string error;
    ASSERT_TRUE(script.Parse(text, error)) << error;
    const auto& lines = script.Lines();
    ASSERT_GT(lines.size(), 40u);
    int presses = 0, slides_left = 0, slides_right = 0;
    float press_x = 0;
    bool b_held = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& l = lines[i];
        if (i > 0) {
            EXPECT_GE(l.frame, lines[i - 1].frame);
        }
        EXPECT_GE(l.position.x, 0.0f);
        EXPECT_LE(l.position.x, 540.0f);
        EXPECT_GE(l.position.y, 0.0f);
        EXPECT_LE(l.position.y, 960.0f);
        if (l.held && !b_held) {
            ++presses;
            press_x = l.position.x;
        } else if (l.held) {
            slides_left += l.position.x < press_x;
            slides_right += l.position.x > press_x;
        }
        b_held = l.held;
    }
    EXPECT_GT(presses, 10);
    EXPECT_GT(slides_left, 5);
    EXPECT_GT(slides_right, 5);
    EXPECT_GE(lines.back().frame, 2900u);

    EXPECT_EQ(tools::RandomSteeringScript(7, 3000, 540, 960), text);
    EXPECT_NE(tools::RandomSteeringScript(8, 3000, 540, 960), text);
}
