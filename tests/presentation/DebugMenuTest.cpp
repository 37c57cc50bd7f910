/*
 * Presses the debug menu's buttons in a small scene and checks what they write: the skip values in
 * DebugParams, the camera index in RoadSceneData and the state of RoadScene's state machine. The
 * fixture builds the nodes first and then runs one frame, in which the menu starts and finds its
 * buttons. Clicks share one static lock with other screens, so it has to be open before a press
 * can count.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Scene.h"
#include "engine/ui/UiButton.h"
#include "presentation/DebugMenu.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneData.h"
#include "startup/DebugParams.h"
#include "startup/GlobalObject.h"
#include "startup/ScenePaths.h"

using namespace engine;
using RS = RoadScene::STATE;

namespace {

// The menu below a stage controller and its stage data (both switched off: only what the
// buttons write is under test), with the global "DebugParams".
class DebugMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        *SimpleUIBase::btn_lock = 0;
        Node* global = scene.CreateNode("DebugParams");
        global->AddComponent<GlobalObject>();
        params = global->AddComponent<DebugParams>();

        Node* stage = scene.CreateNode(scene_path::kStageRootName);
        road = stage->AddComponent<RoadScene>();
        // Switched off before the first frame, so the controller cannot move its own state machine
        // while the tests set and read it.
        road->SetEnabled(false);
        data = stage->AddComponent<RoadSceneData>();
        data->SetEnabled(false);
        Node* menu_node = stage->CreateChild("DebugMenu");
        // The buttons must exist before the frame at the end of set-up, since the menu indexes its
        // subtree only when it starts.
        for (const char* name :
             {"ButtonRestart", "ButtonSkip", "ButtonSkipStop", "ButtonCameraMinus", "ButtonCameraPlus"})
            menu_node->CreateChild(name)->AddComponent<UiButton>();
        // The opposite of what set-up must show.
        Button("ButtonSkip")->SetActive(false);
        menu = menu_node->AddComponent<DebugMenu>();
        menu->roadScene = road;
        scene.Frame(2, 1 / 30.f);   // the menu starts: index and Init
    }
    // The lookup also finds a hidden button, which lets the tests read the active flag of
    // whichever one is switched off.
    Node* Button(const std::string& name) const { return scene.Find(std::string(scene_path::kStageRootName) + "/DebugMenu/" + name); }
    // One click, then the shared lock is lifted as if enough frames had passed.
    bool Press(const std::string& name) {
        // The result is taken before the lock is cleared, so it tells whether this click got
        // through.
        const bool b_raised = Button(name)->GetComponent<UiButton>()->Click();
        *SimpleUIBase::btn_lock = 0;
        return b_raised;
    }
    // Exactly one of the pair is shown at any time; both shown or both hidden fails here.
    void ExpectSkipShown(bool b_skip_shown) const {
        EXPECT_EQ(Button("ButtonSkip")->ActiveSelf(), b_skip_shown);
        EXPECT_EQ(Button("ButtonSkipStop")->ActiveSelf(), !b_skip_shown);
    }
    void ExpectParams(bool b_not_fail, int skip_frame, float skip_speed) const {
        EXPECT_EQ(params->b_not_fail, b_not_fail);
        EXPECT_EQ(params->skip_frame, skip_frame);
        EXPECT_EQ(params->skip_speed, skip_speed);
    }

    // The scene holds the nodes and components; the pointers below only refer into it.
    Scene scene;
    DebugParams* params = nullptr;
    RoadScene* road = nullptr;
    RoadSceneData* data = nullptr;
    DebugMenu* menu = nullptr;
};

}  // namespace

TEST_F(DebugMenuTest, SkipAndStopWriteTheParametersAndSwapTheButtons) {
    // Set-up hid ButtonSkip, so this passes only if the menu's Init corrected the pair.
    ExpectSkipShown(true);

    ASSERT_TRUE(Press("ButtonSkip"));
    ExpectParams(true, 1, 8.0f);
    ExpectSkipShown(false);

    ASSERT_TRUE(Press("ButtonSkipStop"));
    ExpectParams(false, 0, 1.0f);
    ExpectSkipShown(true);

    // The stage ends a skip by itself without telling the menu: stop stays shown and
    // pressing it writes the same values again.
    ASSERT_TRUE(Press("ButtonSkip"));
    params->b_not_fail = false;
    params->skip_frame = 0;
    params->skip_speed = 1.0f;
    ExpectSkipShown(false);
    ASSERT_TRUE(Press("ButtonSkipStop"));
    ExpectParams(false, 0, 1.0f);
    ExpectSkipShown(true);
}

TEST_F(DebugMenuTest, CameraButtonsStayWithinThePlacements) {
    // The table below relies on three placements: its highest index, 2, is the last one, where
    // plus must stay put.
    ASSERT_EQ(data->main_camera_num(), 3);
    const struct {
        int index;
        const char* button;
        int expected;
    } cases[] = {
        {0, "ButtonCameraMinus", 0}, {1, "ButtonCameraMinus", 0}, {2, "ButtonCameraMinus", 1},
        {0, "ButtonCameraPlus", 1},  {1, "ButtonCameraPlus", 2},  {2, "ButtonCameraPlus", 2},
    };
    for (const auto& c : cases) {
        // The index is written directly, so no case depends on the result of the one before.
        data->camera_index = c.index;
        Press(c.button);
        EXPECT_EQ(data->camera_index, c.expected) << c.index << " " << c.button;
    }
}

TEST_F(DebugMenuTest, RestartSendsTheControllerToInitFromAnyPhase) {
    // INIT is in the list too: a restart from there must also end in INIT with the counter at 0.
    for (RS state : {RS::NONE, RS::INIT, RS::START, RS::RUN, RS::FAIL, RS::BOSS_BATTLE, RS::BOSS_BATTLE_WIN,
                     RS::BOSS_BATTLE_LOSE}) {
        road->stateMachine.SetState(state);
        road->stateMachine.Run();   // counter away from 0
        road->stateMachine.SetState(state);
        Press("ButtonRestart");
        EXPECT_TRUE(road->stateMachine.IsStateEq(RS::INIT)) << static_cast<int>(state);
        EXPECT_EQ(road->stateMachine.CurrentCounter(), 0);
    }
}

TEST_F(DebugMenuTest, SecondPressWithinTheLockDoesNothing) {
    road->stateMachine.SetState(RS::RUN);
    // Click is called directly because Press would clear the lock. The skip goes through and
    // closes it, so the restart right after leaves the state at RUN.
    Button("ButtonSkip")->GetComponent<UiButton>()->Click();
    Button("ButtonRestart")->GetComponent<UiButton>()->Click();
    ExpectParams(true, 1, 8.0f);
    EXPECT_TRUE(road->stateMachine.IsStateEq(RS::RUN));

    // SimpleUIBaseTest finds the lock at 10 after a click and lowered by one per screen and frame,
    // so ten frames with this single menu bring it to 0.
    for (int i = 0; i < 10; ++i) scene.Frame(2, 1 / 30.f);   // the lock runs out
    Button("ButtonRestart")->GetComponent<UiButton>()->Click();
    EXPECT_TRUE(road->stateMachine.IsStateEq(RS::INIT));
}
