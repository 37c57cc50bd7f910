/*
 * Feeds small pointer scripts to the parser and replays one through Input frame by frame. A line
 * holds frame, button state, x and y, and its state lasts until the frame of the next line
 * arrives. Input is global, so the replay test resets it before installing the script as source
 * and again before that local script goes out of scope.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/ScriptedPointer.h"

using namespace engine;

TEST(ScriptedPointerTest, HoldsEachLineUntilTheNext) {
    ScriptedPointer script;
    std::string error;
    ASSERT_TRUE(script.Parse("# steer right\n0 0 270 800\n2 1 270 800  # press\n4 1 400 800\n\n6 0 400 800\n", error))
        << error;
    Input::Reset();
    Input::SetSource(&script);
    struct Expect {
        bool held, down, up;
        float x;
    };
    // Frame 1 has no line and repeats frame 0. Down is true only at frame 2 and up only at frame
    // 6, where the held state flips; the move at frame 4 takes x from 270 to 400 without a new
    // press.
    const Expect frames[] = {{false, false, false, 270}, {false, false, false, 270}, {true, true, false, 270},
                             {true, false, false, 270},  {true, false, false, 400}, {true, false, false, 400},
                             {false, false, true, 400}};
    for (std::uint64_t f = 0; f < std::size(frames); ++f) {
        Input::BeginFrame(f);
        EXPECT_EQ(Input::GetMouseButton(0), frames[f].held) << f;
        EXPECT_EQ(Input::GetMouseButtonDown(0), frames[f].down) << f;
        EXPECT_EQ(Input::GetMouseButtonUp(0), frames[f].up) << f;
        EXPECT_EQ(Input::MousePosition().x, frames[f].x) << f;
    }
    Input::Reset();
}

TEST(ScriptedPointerTest, RejectsMalformedLinesWithTheLineNumber) {
    const char* bad[] = {"0 1 10", "x 1 10 10", "0 2 10 10", "-1 1 0 0", "0 1 1 1 extra", "5 1 0 0\n3 0 0 0",
                         "0 1 nan 10", "0 1 10 1e99", "0x1 1 0 0", "0 1.5 0 0", "1 1 2x 0"};
    for (const char* text : bad) {
        ScriptedPointer script;
        std::string error;
        EXPECT_FALSE(script.Parse(text, error)) << text;
        EXPECT_NE(error.find("line"), std::string::npos) << error;
    }
}

TEST(ScriptedPointerTest, AcceptsTabsAndWindowsLineEnds) {
    ScriptedPointer script;
    std::string error;
    EXPECT_TRUE(script.Parse("0\t1\t5.5\t-2\r\n\r\n3 0 1 1\r\n", error)) << error;
}

TEST(ScriptedPointerTest, LoadFileRefusesFoldersAndMissingFiles) {
    for (const char* path : {".", "no/such/script.txt"}) {
        ScriptedPointer script;
        std::string error;
        EXPECT_FALSE(script.LoadFile(path, error)) << path;
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
}
