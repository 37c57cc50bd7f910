#include <gtest/gtest.h>

#include "feedback/StartViewClear.h"

using engine::Vec3;

// The start camera stands 6.5 ahead of the squad looking back at it: what stands between them
// (or level with the squad, or just beside the camera) would crowd the shot; what stands behind
// the squad or well behind the camera does not.
TEST(StartViewClear, BlocksWhatStandsBetweenTheCameraAndTheSquad) {
    const Vec3 camera(0.8f, 2.4f, 6.5f), squad(0, 0, 0);
    struct CASE {
        const char* name;
        Vec3 point;
        bool b_blocks;
    };
    const CASE cases[] = {
        {"pole 4 ahead, to the side", Vec3(-2.5f, 0, 4.0f), true},
        {"pole straight in the line of sight", Vec3(0.4f, 1.2f, 3.0f), true},
        {"level with the squad", Vec3(3.0f, 0, 0.0f), true},
        {"beside the camera", Vec3(2.0f, 0, 6.8f), true},
        {"behind the squad", Vec3(0, 0, -8.0f), false},
        {"well behind the camera", Vec3(0, 0, 12.0f), false},
    };
    for (const CASE& c : cases) EXPECT_EQ(StartViewClear::Blocks(camera, squad, c.point), c.b_blocks) << c.name;
    EXPECT_FALSE(StartViewClear::Blocks(camera, camera, Vec3(0)));   // no line of sight: nothing to clear
}
