/*
 * Checks the defaults of DebugParams, and that enabling it in a scene resets b_not_fail and
 * frame_speed but leaves both skip fields as set.
 */
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "startup/DebugParams.h"
#include "startup/GlobalObject.h"

using namespace engine;

TEST(DebugParamsTest, DefaultsAndWhatEnablingResets) {
    const DebugParams fresh;
    EXPECT_FALSE(fresh.b_not_fail);
    EXPECT_EQ(fresh.frame_speed, 1);
    EXPECT_EQ(fresh.skip_frame, 0);
    EXPECT_EQ(fresh.skip_speed, 1.0f);

    Scene scene;
    scene.BeginBuild();
    Node* node = scene.CreateNode("DebugParams");
    node->AddComponent<GlobalObject>();
    auto* params = node->AddComponent<DebugParams>();
    params->b_not_fail = true;   // values the scene may have set
    params->frame_speed = 4;
    params->skip_frame = 2;
    params->skip_speed = 3.0f;
    // The values are set before the build ends, so they are already in place when enabling resets
    // two of them.
    scene.EndBuild();
    scene.Frame(2, 1 / 30.f);

    EXPECT_FALSE(params->b_not_fail);
    EXPECT_EQ(params->frame_speed, 1);
    EXPECT_EQ(params->skip_frame, 2);
    EXPECT_EQ(params->skip_speed, 3.0f);
    EXPECT_EQ(DebugParams::Find(), params);
}
