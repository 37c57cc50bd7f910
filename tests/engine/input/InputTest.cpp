// The steering keys as the game reads them: a press low in the middle of the screen, held to
// the key's side from the next frame on; the mouse or a finger held wins over them; a press
// held across a pause stays up until the keys are let go.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"

namespace {

using engine::Input;
using engine::PointerState;
using engine::Vec2;

struct InputTest : ::testing::Test {
    void SetUp() override {
        Input::Reset();
        engine::Screen::SetSize(540, 960);
    }
    void TearDown() override { Input::Reset(); }
    std::uint64_t frame = 0;
    void Frame(int keys, const PointerState& device = {}) {
        Input::SetDeviceState(device);
        Input::SetSteerKeys(keys);
        Input::BeginFrame(frame++);
    }
};

TEST_F(InputTest, KeysPressAtTheAnchorThenHoldToTheirSide) {
    const Vec2 anchor(270.0f, 720.0f);
    struct STEP {
        int keys;
        bool b_held, b_down;
        float x;
    };
    const STEP steps[] = {
        {0, false, false, 0.0f},                               // nothing held
        {+1, true, true, anchor.x},                            // pressed where a finger would start
        {+1, true, false, anchor.x + Input::kKeySteerOffset},  // then to the right
        {-1, true, false, anchor.x - Input::kKeySteerOffset},  // the other key: the same press, to the left
        {0, false, false, -1.0f},                              // let go
        {-1, true, true, anchor.x},                            // a new press starts at the anchor again
    };
    for (const STEP& s : steps) {
        Frame(s.keys);
        SCOPED_TRACE(frame);
        EXPECT_EQ(Input::GetMouseButton(0), s.b_held);
        EXPECT_EQ(Input::GetMouseButtonDown(0), s.b_down);
        if (s.b_held) {
            EXPECT_FLOAT_EQ(Input::MousePosition().x, s.x);
            EXPECT_FLOAT_EQ(Input::MousePosition().y, anchor.y);
        }
    }
}

TEST_F(InputTest, TheMouseHeldWinsAndAKeyHeldAcrossAPauseWaitsForItsRelease) {
    PointerState mouse;
    mouse.held = true;
    mouse.position = Vec2(10.0f, 20.0f);
    Frame(+1, mouse);
    EXPECT_FLOAT_EQ(Input::MousePosition().x, 10.0f);

    Frame(+1);
    Frame(+1);
    EXPECT_TRUE(Input::GetMouseButton(0));
    Input::ReleaseUntilUp();
    Frame(+1);
    EXPECT_FALSE(Input::GetMouseButton(0));
    Frame(0);
    Frame(+1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

}  // namespace
