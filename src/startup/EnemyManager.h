#pragma once
// A placeholder component with no behaviour.
#include "engine/scene/Component.h"

class EnemyManager : public engine::Cloneable<EnemyManager> {
public:
    void OnStart() override {}
    void Update() override {}
};
