#pragma once
// Keeps its node standing on the ground in every logic step.
#include "engine/scene/Component.h"

class GroundObj : public engine::Cloneable<GroundObj> {
public:
    void FixedUpdate() override;
};
