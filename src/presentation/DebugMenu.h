#pragma once
// Development screen on the node "DebugMenu" below the stage controller: restart the stage,
// skip the rest of the course at high speed without failing, and step through the main
// camera placements. The controller sets roadScene and hides the node when it initialises.
//
// Buttons, by node name: "ButtonRestart", "ButtonSkip", "ButtonSkipStop",
// "ButtonCameraMinus", "ButtonCameraPlus".
#include "engine/scene/Object.h"
#include "presentation/SimpleUIBase.h"

class RoadScene;
class RoadSceneData;

class DebugMenu : public engine::Cloneable<DebugMenu, SimpleUIBase> {
public:
    engine::Handle<RoadScene> roadScene;   // set by the controller

    void RemapClone(const engine::CloneMap& map) override;

protected:
    void Init() override;
    void Step() override {}

private:
    void OnButtonRestart();
    void OnButtonSkip();
    void OnButtonSkipStop();
    void OnButtonCameraMinus();
    void OnButtonCameraPlus();
    // Writes the skip values and shows exactly one of the two skip buttons.
    void SetSkip(bool b_skip);
    RoadSceneData* StageData() const;
};
