#pragma once
// On the root node of the game's scene: fixes orientation and frame rate, hides the stage
// behind the black cover, asks for the map data and, once it is loaded, initialises and
// starts the stage controller on the child "RoadSceneRoot".
#include <cstdint>

#include "core/SimpleStateMachine.h"
#include "engine/scene/Component.h"

class Startup : public engine::Cloneable<Startup> {
public:
    enum class STATE : std::int32_t {
        NONE = 0,
        SETTING = 1,
        READY = 2,
        ERROR = 3,
        UPGRADE = 4,
    };

    void OnCreate() override;
    void OnStart() override;
    void Update() override;

    int CurrentState() const { return stateMachine.CurrentState(); }

private:
    void Update_NONE();
    void Update_SETTING();
    void Update_READY();
    void Update_ERROR() {}
    void Update_UPGRADE() {}

    SimpleStateMachine stateMachine;
};
