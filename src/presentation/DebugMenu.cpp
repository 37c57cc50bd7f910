/*
 * Connects the development buttons to the running stage. Restart goes straight to the stage
 * controller, the skip pair writes the shared DebugParams, and the camera pair changes the index
 * in the stage data. Each handler checks that its target exists, so a button does nothing to a
 * target that is absent.
 */
#include "presentation/DebugMenu.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "engine/ui/UiButton.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneData.h"
#include "startup/DebugParams.h"

void DebugMenu::Init() {
    AddButtonCallback("ButtonRestart", [this] { OnButtonRestart(); });
    AddButtonCallback("ButtonSkip", [this] { OnButtonSkip(); });
    AddButtonCallback("ButtonSkipStop", [this] { OnButtonSkipStop(); });
    AddButtonCallback("ButtonCameraMinus", [this] { OnButtonCameraMinus(); });
    AddButtonCallback("ButtonCameraPlus", [this] { OnButtonCameraPlus(); });
    // Start with skipping offered and its stop button hidden, the same state that SetSkip(false)
    // leaves; the debug parameters are not written here.
    if (engine::UiButton* skip = GetButton("ButtonSkip")) skip->GetNode()->SetActive(true);
    if (engine::UiButton* stop = GetButton("ButtonSkipStop")) stop->GetNode()->SetActive(false);
}

void DebugMenu::OnButtonRestart() {
    if (roadScene) roadScene->StartStage();
}

void DebugMenu::OnButtonSkip() { SetSkip(true); }
void DebugMenu::OnButtonSkipStop() { SetSkip(false); }

// The three parameters change together, so stopping puts back no-fail off, skip_frame 0 and speed
// 1, whatever they held before the skip. The buttons swap even when no DebugParams is found.
void DebugMenu::SetSkip(bool b_skip) {
    if (DebugParams* params = DebugParams::Find()) {
        params->b_not_fail = b_skip;
        params->skip_frame = b_skip ? 1 : 0;
        params->skip_speed = b_skip ? 8.0f : 1.0f;
    }
    if (engine::UiButton* skip = GetButton("ButtonSkip")) skip->GetNode()->SetActive(!b_skip);
    if (engine::UiButton* stop = GetButton("ButtonSkipStop")) stop->GetNode()->SetActive(b_skip);
}

// The stage data sits on the controller's node; the new index applies at its next camera update.
void DebugMenu::OnButtonCameraMinus() {
    RoadSceneData* data = StageData();
    // Stops at the first placement and does not wrap around.
    if (data) data->camera_index = std::max(data->camera_index - 1, 0);
}

void DebugMenu::OnButtonCameraPlus() {
    RoadSceneData* data = StageData();
    // Stops at the last placement: with three of them, index 2 stays 2.
    if (data) data->camera_index = std::min(data->camera_index + 1, data->main_camera_num() - 1);
}

// Looked up on each press, so no pointer to the stage data is held between presses. Null when
// there is no controller or its node lacks the component.
RoadSceneData* DebugMenu::StageData() const {
    return roadScene ? roadScene->GetNode()->GetComponent<RoadSceneData>() : nullptr;
}

void DebugMenu::RemapClone(const engine::CloneMap& map) {
    // The base class remaps its own references first; this class adds only roadScene.
    SimpleUIBase::RemapClone(map);
    roadScene = map.Map(roadScene);
}
