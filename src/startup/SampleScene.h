#pragma once
// A placeholder component with no behaviour.
#include "engine/scene/Component.h"

class SampleScene : public engine::Cloneable<SampleScene> {
public:
    void OnStart() override {}
    void Update() override {}
};
